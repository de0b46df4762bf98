#include "core/numeric/FloatError.h"

const char* FloatError::what() const noexcept {
  switch (kind_) {
    case FloatErrorKind::InvalidOperation:
      return "不正な浮動小数点数演算命令";
    case FloatErrorKind::DivisionByZero:
      return "0 による浮動小数点数除算";
    case FloatErrorKind::Overflow:
      return "浮動小数点数のオーバーフロー";
  }
  return "";
}

void RaiseFloatError(FloatErrorKind kind) { throw FloatError(kind); }
