/*
 * Holds both cars' pose records and builds a body's world matrix by chaining scale, pitch, roll,
 * heading and translation.
 */
#include "race/car_pose.h"

CarPoseRecord CarPoses[2];

Mat4f CarBodyMatrix(Vec3f scale, const CarPoseRecord& pose) {
  Mat4f m = MakeScaleMatrix(scale);
  m = MultiplyMatrices(m, MakeRotationMatrixX(pose.bodyPitch));
  m = MultiplyMatrices(m, MakeRotationMatrixZ(pose.bodyRoll));
  m = MultiplyMatrices(m, MakeRotationMatrixY(pose.bodyHeading));
  return MultiplyMatrices(m, MakeTranslationMatrix(pose.bodyPosition));
}
