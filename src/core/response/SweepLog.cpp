#include "core/response/SweepLog.h"

namespace sweep {

KESTO_FOR_EACH_PROCESSOR double ScalarNormalLn(double x) {
  return NormalLn<double, long long, unsigned long long>(x);
}

}  // namespace sweep
