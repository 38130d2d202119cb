// The game-library kit: every operation the game code calls on the platform.
// Game code includes this header only.
#pragma once

#include "platform/handles.h"
#include "platform/window.h"
#include "platform/input.h"
#include "platform/clock.h"
#include "platform/memfile.h"
#include "platform/heap.h"
#include "platform/bytes_owner.h"
#include "platform/text_input.h"
#include "platform/win32.h"
#include "platform/crt.h"
#include "platform/image.h"
#include "platform/draw2d.h"
#include "platform/font.h"
#include "platform/model.h"
#include "platform/collision.h"
#include "platform/camera_light.h"
#include "platform/shader.h"
#include "platform/math3d.h"
#include "platform/sound.h"
#include "platform/udp.h"
