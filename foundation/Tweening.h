#pragma once
/// The easing curves of movements: a value eased from a to b as t goes from 0 to 1.

#include "engine/math/Vector.h"

namespace velmorra::Tweening {

/// The curve of an eased movement (data names as the enumerators).
enum class Function { Linear = 0, EaseIn = 1, EaseInOut = 2, EaseOut = 3 };

/// `a` eased towards `b` at `t` (not clamped, so t outside [0, 1] overshoots): a at 0 and b
/// at 1 for every curve. A value outside the four functions eases linearly.
float GetValue(Function function, float a, float b, float t);
/// Each axis eased separately with the same t.
engine::Vector3 GetValue(Function function, engine::Vector3 a, engine::Vector3 b, float t);

}  // namespace velmorra::Tweening
