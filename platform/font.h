// Fonts and text drawing.
#pragma once
