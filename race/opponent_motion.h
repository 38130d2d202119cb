// The opponent's simplified car motion, for a computer driver and a network
// peer alike: one ground probe holds it on the road, two probes find the
// gutters of courses 8 and 9, the body gets yaw, pitch, brake pitch and a
// roll from the recorded steering, and the body and wheels are placed.
//
// UpdateOpponent calls them per frame in this order: OpponentFollowGround,
// CheckOpponentGutter (courses 8 and 9), AimOpponentPaintShade (when due; the
// drawing renders it with RenderOpponentPaintShade), UpdateOpponentAttitude, and once the velocity is known
// MoveOpponentAndWheels. All work on the OpponentDriver; the course's models
// and the start state are passed in. A zero vector is never normalised into
// NaN: a probe that finds no direction keeps the travel direction it had.
#pragma once

#include "platform/math3d.h"
#include "race/car_goal.h"

// The opponent's paint-shade pass as the simulation aimed it this frame.
extern PaintShadeAim OpponentPaintShade;

// The ground probe against frame 0 of `courseCollision`: the travel direction
// follows the road's slope and the car moves 1 unit per frame towards ride
// height. Without ground it sinks 1 unit per frame while `startState` is 2
// or less.
void OpponentFollowGround(int courseCollision, int startState);

// The front wheels against frame 12 of `courseCollision` on courses 8 and 9;
// on course 9 a slow car loses speed on the strip.
void CheckOpponentGutter(int courseCollision, int course);

// Aims the opponent's paint-shade pass: 200 units above the car at the point
// 5 units ahead along its facing.
void AimOpponentPaintShade();
// Called by the drawing when the pass was aimed this frame: lays the shade of
// frame 3 of the near stage model over the opponent's paint (renders into the
// paint-shade targets and sets them as the body's paint textures). Leaves
// the draw target and camera as it set them.
void RenderOpponentPaintShade(int nearStageModel);

// Yaw and pitch (at most a quarter turn per frame), brake pitch, body roll,
// gutter tilt, wheel turns (CarPoses[1], race/car_pose.h) and spin.
void UpdateOpponentAttitude();

// The facing side vectors, wheel centres and probe points (and the wheels'
// pose) from the position, the travel side vectors and `forward`, without
// moving the car.
void PlaceOpponentWheelsAndProbes(Vec3f forward);

// The body's pose from the position, pitch, brake pitch, roll and yaw
// (CarPoses[1]), and the rival's hull model posed alike (its collision frame
// is refreshed by the rival collision, race/car_walls.h).
void PoseOpponentBody();

// Moves the car by its velocity and poses the body (PoseOpponentBody), the
// wheels, the wheel centres and the probes.
void MoveOpponentAndWheels();
