// PLACEHOLDER for the story scenes: goes when the real screens land. A scene
// ends at once.
#include "frontend/story_scene.h"

int StorySceneDone = 0;

void StorySceneInit() { StorySceneDone = 0; }
void UpdateStoryText() { StorySceneDone = 1; }
void UpdateStorySound() {}
void DrawStoryScene() {}
void StorySceneEnd() {}
