/*
 * Defines the program-wide transformation record and the tables that let callers walk its fields
 * by name. Each table row pairs a field's name with a pointer to the member, so one loop can print
 * or compare any record, the shared one or a thread's own. One table covers the whole record in
 * declaration order; the six others follow the writing order of one method in one direction. The
 * tables are plain data: a change to the order in which a transformation stores its values must be
 * repeated here by hand. The spans at the end are how other code reaches them.
 */
#include "core/geo/transform_state.h"

#include <iterator>

namespace prevod {

// From here on the bare name means the variable, so the type needs `struct` in front of it, as in
// the sizeof below. The members' initialisers are constants, so the record is ready before any
// start-up code of another unit can read it. Nothing here locks it; threads work on records of
// their own.
struct TransformState TransformState;

namespace {

// Makes the text and the pointer from one token, so the two cannot drift apart: PREVOD_FIELD(Rho)
// gives { "Rho", &TransformState::Rho }. Renaming a member therefore also changes the name that
// users of the tables see. The lookup before `::` skips variables, which is why the type is found
// here without `struct`.
#define PREVOD_FIELD(name)                                                                                   \
    TransformStateField                                                                                      \
    {                                                                                                        \
#name, &TransformState::name                                                                         \
    }

// Follows the declaration order of the struct, which callers are promised; a new member goes in at
// the same place in both. InputHeight, JungDx, JungDy and OfficialChain stand in this table alone,
// so a walk over one of the order tables does not show them.
constexpr TransformStateField kAllFields[] = {
    PREVOD_FIELD(Latitude),
    PREVOD_FIELD(Longitude),
    PREVOD_FIELD(JtskX),
    PREVOD_FIELD(JtskY),
    PREVOD_FIELD(InputHeight),
    PREVOD_FIELD(OutputHeight),
    PREVOD_FIELD(WgsX),
    PREVOD_FIELD(WgsY),
    PREVOD_FIELD(WgsZ),
    PREVOD_FIELD(BesselX),
    PREVOD_FIELD(BesselY),
    PREVOD_FIELD(BesselZ),
    PREVOD_FIELD(BesselLatitude),
    PREVOD_FIELD(BesselLongitude),
    PREVOD_FIELD(BesselLatMinutes),
    PREVOD_FIELD(BesselLonMinutes),
    PREVOD_FIELD(BesselLatSeconds),
    PREVOD_FIELD(BesselLonSeconds),
    PREVOD_FIELD(TabDx),
    PREVOD_FIELD(TabDy),
    PREVOD_FIELD(JungDx),
    PREVOD_FIELD(JungDy),
    PREVOD_FIELD(NormalRadius),
    PREVOD_FIELD(LatitudeStep0),
    PREVOD_FIELD(LatitudeStep1),
    PREVOD_FIELD(LatitudeStep2),
    PREVOD_FIELD(SphereLatitude),
    PREVOD_FIELD(SphereLongitude),
    PREVOD_FIELD(ConeLatitude),
    PREVOD_FIELD(ConeLongitude),
    PREVOD_FIELD(Rho),
    PREVOD_FIELD(Epsilon),
    PREVOD_FIELD(RhoSinEpsilon),
    PREVOD_FIELD(RhoCosEpsilon),
    PREVOD_FIELD(SphereLatitudeOffset),
    PREVOD_FIELD(Jtsk03X),
    PREVOD_FIELD(Jtsk03Y),
    PREVOD_FIELD(GridDLatitude),
    PREVOD_FIELD(GridDLongitude),
    PREVOD_FIELD(OfficialChain),
};

// Works because the members are all doubles and leave no padding: 40 rows of 8 bytes make 320. A
// member added to the struct without a row gives 328 and stops the build. Sizes say nothing of
// order or of a row entered twice, so those need care when editing.
static_assert(std::size(kAllFields) * sizeof(double) == sizeof(struct TransformState),
    "every field of the record is listed");

// The order of the Store... steps in wgs_to_jtsk.cpp. A field written twice is listed at its first
// writing: OutputHeight stands before the sphere values, though its rounding to 0.001 m comes
// after JtskY.
constexpr TransformStateField kWgsToJtskOrder[] = {
    PREVOD_FIELD(Latitude),
    PREVOD_FIELD(Longitude),
    PREVOD_FIELD(NormalRadius),
    PREVOD_FIELD(WgsX),
    PREVOD_FIELD(WgsY),
    PREVOD_FIELD(WgsZ),
    PREVOD_FIELD(BesselX),
    PREVOD_FIELD(BesselY),
    PREVOD_FIELD(BesselZ),
    PREVOD_FIELD(LatitudeStep0),
    PREVOD_FIELD(LatitudeStep1),
    PREVOD_FIELD(LatitudeStep2),
    PREVOD_FIELD(BesselLatitude),
    PREVOD_FIELD(BesselLongitude),
    PREVOD_FIELD(BesselLatMinutes),
    PREVOD_FIELD(BesselLonMinutes),
    PREVOD_FIELD(BesselLatSeconds),
    PREVOD_FIELD(BesselLonSeconds),
    PREVOD_FIELD(OutputHeight),
    PREVOD_FIELD(SphereLatitude),
    PREVOD_FIELD(SphereLongitude),
    PREVOD_FIELD(ConeLatitude),
    PREVOD_FIELD(ConeLongitude),
    PREVOD_FIELD(Rho),
    PREVOD_FIELD(Epsilon),
    PREVOD_FIELD(RhoSinEpsilon),
    PREVOD_FIELD(RhoCosEpsilon),
    PREVOD_FIELD(JtskX),
    PREVOD_FIELD(JtskY),
};

// Runs from the plane back through cone, sphere and Bessel to WGS84. NormalRadius comes after the
// Bessel position here, since it belongs to the input ellipsoid, and the latitude steps come after
// the WGS coordinates they start from. WgsZ, WgsY, WgsX is the reverse of the forward order.
// RhoSinEpsilon and RhoCosEpsilon are missing because they are forward values.
constexpr TransformStateField kJtskToWgsOrder[] = {
    PREVOD_FIELD(TabDx),
    PREVOD_FIELD(TabDy),
    PREVOD_FIELD(Rho),
    PREVOD_FIELD(Epsilon),
    PREVOD_FIELD(ConeLongitude),
    PREVOD_FIELD(ConeLatitude),
    PREVOD_FIELD(SphereLatitude),
    PREVOD_FIELD(SphereLongitude),
    PREVOD_FIELD(SphereLatitudeOffset),
    PREVOD_FIELD(BesselLatitude),
    PREVOD_FIELD(BesselLongitude),
    PREVOD_FIELD(BesselLatMinutes),
    PREVOD_FIELD(BesselLonMinutes),
    PREVOD_FIELD(BesselLatSeconds),
    PREVOD_FIELD(BesselLonSeconds),
    PREVOD_FIELD(NormalRadius),
    PREVOD_FIELD(BesselX),
    PREVOD_FIELD(BesselY),
    PREVOD_FIELD(BesselZ),
    PREVOD_FIELD(WgsZ),
    PREVOD_FIELD(WgsY),
    PREVOD_FIELD(WgsX),
    PREVOD_FIELD(LatitudeStep0),
    PREVOD_FIELD(LatitudeStep1),
    PREVOD_FIELD(LatitudeStep2),
    PREVOD_FIELD(OutputHeight),
    PREVOD_FIELD(Latitude),
    PREVOD_FIELD(Longitude),
};

// The official chain's fields: its table correction in both directions, and
// not the own method's sphere latitude series, which it leaves as it was.
constexpr TransformStateField kOfficialWgsToJtskOrder[] = {
    PREVOD_FIELD(Latitude),
    PREVOD_FIELD(Longitude),
    PREVOD_FIELD(NormalRadius),
    PREVOD_FIELD(WgsX),
    PREVOD_FIELD(WgsY),
    PREVOD_FIELD(WgsZ),
    PREVOD_FIELD(BesselX),
    PREVOD_FIELD(BesselY),
    PREVOD_FIELD(BesselZ),
    PREVOD_FIELD(LatitudeStep0),
    PREVOD_FIELD(LatitudeStep1),
    PREVOD_FIELD(LatitudeStep2),
    PREVOD_FIELD(BesselLatitude),
    PREVOD_FIELD(BesselLongitude),
    PREVOD_FIELD(BesselLatMinutes),
    PREVOD_FIELD(BesselLonMinutes),
    PREVOD_FIELD(BesselLatSeconds),
    PREVOD_FIELD(BesselLonSeconds),
    PREVOD_FIELD(OutputHeight),
    PREVOD_FIELD(SphereLatitude),
    PREVOD_FIELD(SphereLongitude),
    PREVOD_FIELD(ConeLatitude),
    PREVOD_FIELD(ConeLongitude),
    PREVOD_FIELD(Rho),
    PREVOD_FIELD(Epsilon),
    PREVOD_FIELD(RhoSinEpsilon),
    PREVOD_FIELD(RhoCosEpsilon),
    PREVOD_FIELD(TabDx),
    PREVOD_FIELD(TabDy),
    PREVOD_FIELD(JtskX),
    PREVOD_FIELD(JtskY),
};

// The own method's inverse order without SphereLatitudeOffset. The table correction stands first,
// ahead of Rho, while the forward order has it last before JtskX and JtskY.
constexpr TransformStateField kOfficialJtskToWgsOrder[] = {
    PREVOD_FIELD(TabDx),
    PREVOD_FIELD(TabDy),
    PREVOD_FIELD(Rho),
    PREVOD_FIELD(Epsilon),
    PREVOD_FIELD(ConeLongitude),
    PREVOD_FIELD(ConeLatitude),
    PREVOD_FIELD(SphereLatitude),
    PREVOD_FIELD(SphereLongitude),
    PREVOD_FIELD(BesselLatitude),
    PREVOD_FIELD(BesselLongitude),
    PREVOD_FIELD(BesselLatMinutes),
    PREVOD_FIELD(BesselLonMinutes),
    PREVOD_FIELD(BesselLatSeconds),
    PREVOD_FIELD(BesselLonSeconds),
    PREVOD_FIELD(NormalRadius),
    PREVOD_FIELD(BesselX),
    PREVOD_FIELD(BesselY),
    PREVOD_FIELD(BesselZ),
    PREVOD_FIELD(WgsZ),
    PREVOD_FIELD(WgsY),
    PREVOD_FIELD(WgsX),
    PREVOD_FIELD(LatitudeStep0),
    PREVOD_FIELD(LatitudeStep1),
    PREVOD_FIELD(LatitudeStep2),
    PREVOD_FIELD(OutputHeight),
    PREVOD_FIELD(Latitude),
    PREVOD_FIELD(Longitude),
};

// GKÚ's chain, in the order it computes them: forward JTSK03 before the
// grid, backward the grid's inverse before JTSK03.
constexpr TransformStateField kGkuWgsToJtskOrder[] = {
    PREVOD_FIELD(Latitude),
    PREVOD_FIELD(Longitude),
    PREVOD_FIELD(NormalRadius),
    PREVOD_FIELD(WgsX),
    PREVOD_FIELD(WgsY),
    PREVOD_FIELD(WgsZ),
    PREVOD_FIELD(BesselX),
    PREVOD_FIELD(BesselY),
    PREVOD_FIELD(BesselZ),
    PREVOD_FIELD(LatitudeStep0),
    PREVOD_FIELD(LatitudeStep1),
    PREVOD_FIELD(LatitudeStep2),
    PREVOD_FIELD(Jtsk03X),
    PREVOD_FIELD(Jtsk03Y),
    PREVOD_FIELD(GridDLatitude),
    PREVOD_FIELD(GridDLongitude),
    PREVOD_FIELD(BesselLatitude),
    PREVOD_FIELD(BesselLongitude),
    PREVOD_FIELD(BesselLatMinutes),
    PREVOD_FIELD(BesselLonMinutes),
    PREVOD_FIELD(BesselLatSeconds),
    PREVOD_FIELD(BesselLonSeconds),
    PREVOD_FIELD(OutputHeight),
    PREVOD_FIELD(SphereLatitude),
    PREVOD_FIELD(SphereLongitude),
    PREVOD_FIELD(ConeLatitude),
    PREVOD_FIELD(ConeLongitude),
    PREVOD_FIELD(Rho),
    PREVOD_FIELD(Epsilon),
    PREVOD_FIELD(RhoSinEpsilon),
    PREVOD_FIELD(RhoCosEpsilon),
    PREVOD_FIELD(JtskX),
    PREVOD_FIELD(JtskY),
};

// Has no TabDx and TabDy. The shared record is never reset, so these may still hold values of an
// earlier call by another method; walking the span of the method that ran keeps such leftovers out
// of the output.
constexpr TransformStateField kGkuJtskToWgsOrder[] = {
    PREVOD_FIELD(Rho),
    PREVOD_FIELD(Epsilon),
    PREVOD_FIELD(ConeLongitude),
    PREVOD_FIELD(ConeLatitude),
    PREVOD_FIELD(SphereLatitude),
    PREVOD_FIELD(SphereLongitude),
    PREVOD_FIELD(BesselLatitude),
    PREVOD_FIELD(BesselLongitude),
    PREVOD_FIELD(BesselLatMinutes),
    PREVOD_FIELD(BesselLonMinutes),
    PREVOD_FIELD(BesselLatSeconds),
    PREVOD_FIELD(BesselLonSeconds),
    PREVOD_FIELD(GridDLatitude),
    PREVOD_FIELD(GridDLongitude),
    PREVOD_FIELD(Jtsk03X),
    PREVOD_FIELD(Jtsk03Y),
    PREVOD_FIELD(NormalRadius),
    PREVOD_FIELD(BesselX),
    PREVOD_FIELD(BesselY),
    PREVOD_FIELD(BesselZ),
    PREVOD_FIELD(WgsZ),
    PREVOD_FIELD(WgsY),
    PREVOD_FIELD(WgsX),
    PREVOD_FIELD(LatitudeStep0),
    PREVOD_FIELD(LatitudeStep1),
    PREVOD_FIELD(LatitudeStep2),
    PREVOD_FIELD(OutputHeight),
    PREVOD_FIELD(Latitude),
    PREVOD_FIELD(Longitude),
};

#undef PREVOD_FIELD

} // namespace

// Each span views its array without copying it, and the arrays live as long as the program. The
// extern declarations in the header give these constants external linkage; a const at namespace
// scope would otherwise be private to this unit.
const std::span<const TransformStateField> kTransformStateFields = kAllFields;
const std::span<const TransformStateField> kWgsToJtskFields = kWgsToJtskOrder;
const std::span<const TransformStateField> kJtskToWgsFields = kJtskToWgsOrder;
const std::span<const TransformStateField> kOfficialWgsToJtskFields = kOfficialWgsToJtskOrder;
const std::span<const TransformStateField> kOfficialJtskToWgsFields = kOfficialJtskToWgsOrder;
// After an official call, OfficialChain tells which pair describes the record: 1 the two spans
// above, 2 these two.
const std::span<const TransformStateField> kGkuWgsToJtskFields = kGkuWgsToJtskOrder;
const std::span<const TransformStateField> kGkuJtskToWgsFields = kGkuJtskToWgsOrder;

} // namespace prevod
