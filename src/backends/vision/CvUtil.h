#pragma once
// Internal bridge between the library's plain types and OpenCV. Not for other subsystems.

#include <opencv2/core.hpp>

#include "backends/vision/Vision.h"

namespace el::vision {

// A grey Mat of the view: shares the pixels when the view is grey, converts otherwise.
cv::Mat toGray(const ImageView& view);
// Shares the pixels (no copy); the Mat is valid while the view is.
cv::Mat wrap(const ImageView& view);
ImageView viewOf(const cv::Mat& m);
Image toImage(const cv::Mat& m);

cv::Matx33d cameraMatrix(const CameraIntrinsics& k);
Pose poseFromRvecTvec(const cv::Vec3d& rvec, const cv::Vec3d& tvec);
Quat quatFromMatrix(const cv::Matx33d& r);
cv::Matx33d matrixFromQuat(Quat q);

// Pose of a square target of side `size` from its corners (top-left, top-right, bottom-right,
// bottom-left) with IPPE for squares. Returns false when the solver fails.
bool squarePose(const cv::Point2f corners[4], float size, const CameraIntrinsics& k, Pose& pose,
                float* reprojectionError = nullptr);
// Pose of a planar rectangle width x height from its four corners (same order).
bool rectanglePose(const cv::Point2f corners[4], float width, float height,
                   const CameraIntrinsics& k, Pose& pose);

}  // namespace el::vision
