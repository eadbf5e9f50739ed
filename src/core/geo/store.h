#pragma once
// How both transformations store their fields.
//
// A call runs its steps twice only when one of them fails. First it runs them
// into a copy of the record, rounding each value to its double without
// looking at the floating-point flags, and looks at the flags once at the
// end: when no step failed (the usual case) the copy becomes the record. When
// one did, the call runs the steps again the checked way, straight into
// the record: every field is checked before it is stored, so the call
// stops at the failing step with its message and leaves the fields after it
// as they were. Both runs compute the same values; the flags are read some
// thirty times fewer per call in the usual case.

#include "core/base/errors.h"
#include "core/geo/transform_state.h"

namespace prevod::geo {

// When a run looks at the floating-point flags: once after its last step,
// or before every field it stores.
enum class FlagCheck { AfterTheSteps, EveryField };

class FieldStore {
public:
    explicit FieldStore(FlagCheck check)
        : checked_(check == FlagCheck::EveryField)
    {
    }

    // Rounds a step's value to the field's double; the checked way throws
    // MathError for a failure of the step and leaves the field as it was.
    void operator()(double& field, long double value) const
    {
        field = checked_ ? StoreDouble(value) : static_cast<double>(value);
    }

private:
    bool checked_;
};

// Runs steps(record, store) as described above, into `record`: the
// program-wide one, or a worker thread's own (the floating-point flags are
// the thread's, so workers never see each other's failures).
template <class Steps> void RunSteps(struct TransformState& record, const Steps& steps)
{
    ClearFloatingPointFlags();
    struct TransformState work = record;
    steps(work, FieldStore(FlagCheck::AfterTheSteps));
    try {
        CheckFloatingPointFlags();
    } catch (const MathError&) {
        ClearFloatingPointFlags();
        steps(record, FieldStore(FlagCheck::EveryField));
        return;
    }
    record = work;
}

// The minutes (fraction kept) and seconds (to 0.00001") of the Bessel
// latitude and longitude, from the stored degrees.
void StoreBesselMinutesAndSeconds(struct TransformState& r, const FieldStore& store);

} // namespace prevod::geo
