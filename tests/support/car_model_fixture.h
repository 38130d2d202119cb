// Small car models for the tests of the car catalogue and the car effects,
// in the layout every body model of the game has: 36 frames (frame 22 hidden
// in the file), eleven materials (0 tail lamps, 1 paint 1, 2 headlamp glass,
// 3 paint 2, 4 paint 3, 5 plate, 6..10 glass, trim, chrome, interior, under-
// body) and texture slots 0 detail, 1..3 the paint textures, 4 the plate.
//
// Every frame holds one triangle of the trim material; frame 23 (the shell)
// holds one triangle of each of materials 0..5 and frame 26 (an open lamp)
// one of the headlamp glass, so a drawn frame or material shows in the draw
// list.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

inline std::string CarFixtureTriangle(int material) {
  char buf[80];
  std::snprintf(buf, sizeof buf, "\t\t3 V(0 1 2) M(%d) UV(0 0 1 0 1 1)\n", material);
  return buf;
}

inline std::string CarFixtureObject(int frame, const std::string& faces, int faceCount, bool visible) {
  char head[200];
  std::snprintf(head, sizeof head,
                "Object \"f%02d\" {\n\tvisible %d\n\tvertex 3 {\n\t\t0 0 %d\n\t\t10 0 %d\n\t\t0 10 %d\n\t}\n"
                "\tface %d {\n",
                frame, visible ? 15 : 0, frame, frame, frame, faceCount);
  return std::string(head) + faces + "\t}\n}\n";
}

// The body model text. Material 0 and 2 emit nothing at first.
inline std::string CarBodyFixtureMqo() {
  std::string s =
      "Metasequoia Document\nFormat Text Ver 1.0\n\nScene {\n\tpos 0 0 1500\n\tlookat 0 0 0\n}\n"
      "Material 11 {\n"
      "\t\"tail\" col(1 0 0 1) dif(0.8) amb(0.6) emi(0) spc(0) power(5) tex(\"CarDetail.png\")\n"
      "\t\"paint1\" col(1 1 1 1) dif(0.8) amb(0.6) emi(0) spc(0) power(5) tex(\"CarPaint1.png\")\n"
      "\t\"headglass\" col(1 1 1 1) dif(0.8) amb(0.6) emi(0) spc(0) power(5)\n"
      "\t\"paint2\" col(1 1 1 1) dif(0.8) amb(0.6) emi(0) spc(0) power(5) tex(\"CarPaint2.png\")\n"
      "\t\"paint3\" col(1 1 1 1) dif(0.8) amb(0.6) emi(0) spc(0) power(5) tex(\"CarPaint3.png\")\n"
      "\t\"plate\" col(1 1 1 1) dif(0.8) amb(0.6) emi(0) spc(0) power(5) tex(\"CarPlate.png\")\n"
      "\t\"window\" col(0.2 0.2 0.2 1) dif(0.8) amb(0.6) emi(0) spc(0) power(5)\n"
      "\t\"trim\" col(0.1 0.1 0.1 1) dif(0.8) amb(0.6) emi(0) spc(0) power(5)\n"
      "\t\"chrome\" col(0.8 0.8 0.8 1) dif(0.8) amb(0.6) emi(0) spc(0) power(5)\n"
      "\t\"interior\" col(0.3 0.3 0.3 1) dif(0.8) amb(0.6) emi(0) spc(0) power(5)\n"
      "\t\"under\" col(0.1 0.1 0.1 1) dif(0.8) amb(0.6) emi(0) spc(0) power(5)\n"
      "}\n";
  for (int f = 0; f < 36; ++f) {
    std::string faces;
    int count = 0;
    if (f == 23) {
      for (int m = 0; m <= 5; ++m, ++count) faces += CarFixtureTriangle(m);
    } else if (f == 26) {
      faces += CarFixtureTriangle(2);
      count = 1;
    } else {
      faces += CarFixtureTriangle(7);
      count = 1;
    }
    s += CarFixtureObject(f, faces, count, f != 22);
  }
  return s + "Eof\n";
}

// A model of `frames` frames of one trim triangle each (wheels and flames:
// the frame count tells the files apart).
inline std::string SimpleFixtureMqo(int frames) {
  std::string s =
      "Metasequoia Document\nFormat Text Ver 1.0\n\nMaterial 1 {\n"
      "\t\"m\" col(1 1 1 1) dif(0.8) amb(0.6) emi(0) spc(0) power(5)\n}\n";
  for (int f = 0; f < frames; ++f) s += CarFixtureObject(f, CarFixtureTriangle(0), 1, true);
  return s + "Eof\n";
}

// The paths the demo data manifest (data/manifest.txt) lists, so a test can
// check that a table of file names names files the data set has.
inline std::set<std::string> DemoManifestPaths() {
  const std::filesystem::path source = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
  std::ifstream in(source / "data" / "manifest.txt", std::ios::binary);
  std::set<std::string> paths;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t bar = line.find(" | ");
    if (bar != std::string::npos) paths.insert(line.substr(0, bar));
  }
  return paths;
}
