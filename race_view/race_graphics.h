// The end of a race session's graphics.
#pragma once

// Draws "Now Loading..." in yellow over the last race frame and presents it,
// then deletes every font and picture, empties the image registry and
// reloads the digit fonts (after it only the digit strips are loaded).
void ClearRaceGraphics();
