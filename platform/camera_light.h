// Camera, lights, fog and depth.
#pragma once
