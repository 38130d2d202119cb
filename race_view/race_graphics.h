// The end of a race session's graphics.
#pragma once

// Presents a "Now Loading..." frame, deletes all pictures, empties the image
// registry and reloads the digit fonts.
void ClearRaceGraphics();
