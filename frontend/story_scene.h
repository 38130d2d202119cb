// Story scenes before and after a race (text, character pictures,
// backgrounds and music driven by script files).
#pragma once

// 1 when the current story scene has finished.
extern int StorySceneDone;

// Sets up the scene for the race's story chapter and episode; clears StorySceneDone.
void StorySceneInit();
// One frame of the scene: typewriter text and input, music, drawing.
void UpdateStoryText();
void UpdateStorySound();
void DrawStoryScene();
// Releases the scene; safe when no scene was set up.
void StorySceneEnd();
