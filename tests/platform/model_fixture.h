// A small hand-written .mqo: two objects, three materials, textures by folder path.
#pragma once

#include <string>

// Two objects: "body" has a quad on material 2, a triangle on material 0 and a two-corner face;
// "hull" has one face with no material and is hidden by visible 0. "paint" and "plate" have
// textures, and "plate" also has an alpha plane. "glass" has no texture. Tests replace exact
// substrings of this text, so rewording a line can break their patterns.
inline const std::string kFixtureMqo = R"MQO(Metasequoia Document
Format Text Ver 1.0

Scene {
	pos 0.0000 0.0000 1500.0000
	lookat 0.0000 0.0000 0.0000
	dirlights 1 {
		light {
			dir 0.408 0.408 0.816
			color 1.000 1.000 1.000
		}
	}
}
Material 3 {
	"paint" shader(3) col(1.000 0.000 0.000 1.000) dif(0.800) amb(0.500) emi(0.250) spc(0.100) power(30.00) tex("Cars\Tex\paint.png")
	"glass" shader(3) col(0.500 0.500 1.000 0.500) dif(1.000) amb(0.600) emi(0.000) spc(0.900) power(5.00)
	"plate" col(1.000 1.000 1.000 1.000) dif(1.000) amb(0.000) emi(0.000) spc(0.000) power(0.00) tex("plate.png") aplane("plate_a.png")
}
Object "body" {
	depth 0
	folding 0
	scale 1.000000 1.000000 1.000000
	visible 15
	locking 0
	shading 1
	facet 59.5
	color 0.898 0.498 0.698
	color_type 0
	vertex 4 {
		0.0000 0.0000 0.0000
		10.0000 0.0000 0.0000
		10.0000 0.0000 10.0000
		0.0000 0.0000 10.0000
	}
	face 3 {
		4 V(0 3 2 1) M(2) UV(0.00000 0.00000 0.00000 1.00000 1.00000 1.00000 1.00000 0.00000)
		3 V(0 1 2) M(0) UV(0 0 1 0 1 1)
		2 V(0 1) M(1)
	}
}
Object "hull" {
	visible 0
	vertex 3 {
		0 0 0
		0 10 0
		10 0 0
	}
	face 1 {
		3 V(0 1 2)
	}
}
Eof
)MQO";
