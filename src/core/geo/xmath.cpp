/*
 * Computes sine, cosine, tangent, arctangent, exponential and logarithm for long double arguments
 * with a 64-bit significand, working in double arithmetic; with another format the calls go
 * straight to the C library. Each function first filters its argument and hands the cases outside
 * its range to the library, then splits the rest into a table point and a small remainder, sums a
 * short series in the remainder, and adds the two final doubles in one extended addition. The
 * tables are compile-time constants and the functions here keep no state between calls. The error
 * terms depend on the exact order of operations and on rounding to nearest: a build that lets the
 * compiler reassociate floating-point expressions, or that holds doubles in wider registers, would
 * break them.
 */
#include "core/geo/xmath.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace prevod::xmath {

#if LDBL_MANT_DIG == 64

namespace {

// Every kernel computes in pairs of doubles: the SSE arithmetic takes
// a fraction of the time of the x87 one (sixteen registers, no stack to
// shuffle), and a pair carries twice the 53 bits; the argument goes in as
// two doubles exactly, and the result comes out of one extended addition,
// rounded once.
struct Pair {
    // The value is the unevaluated sum hi + lo. For an exact sum or product hi is the rounded
    // result and lo the rounding error.
    double hi;
    // Not bound to lie below half an ulp of hi: SinOf and CosOf leave their whole series here, up
    // to about 2^-29. Code that needs a tight pair has to renormalize it first, as Tan does.
    double lo;
};

// Exact sum of two doubles in any order of size, at six operations against the three of
// FastPairSum. Use it where cancellation or a zero table entry leaves open which operand is
// larger. With a = 1 and b = 2^60 the sum rounds to 2^60 and lo comes out as 1, while FastPairSum
// in that order would return lo = 0 and lose the 1.
[[gnu::always_inline]] inline Pair PairSum(double a, double b)
{
    const double sum = a + b;
    // The share of b that really went into the rounded sum. What is missing from a and from b is
    // then recovered separately in the next line; simplified algebraically, both differences would
    // be zero.
    const double bPart = sum - a;
    return { sum, (a - (sum - bPart)) + (b - bPart) };
}

// Exact only under the stated order, which the callers have to guarantee from the ranges of their
// operands. Besides adding, it serves to renormalize a pair whose second part has grown: the bits
// of lo that overlap hi move into hi.
[[gnu::always_inline]] inline Pair FastPairSum(double a, double b) // |a| >= |b| or a zero
{
    const double sum = a + b;
    // sum - a is exact when a is the larger operand, so the bracket is the part of b that was
    // absorbed and the difference is the part that was rounded away.
    return { sum, b - (sum - a) };
}

// Exact product of two doubles: hi is the rounded product, lo its rounding error. It holds as long
// as the multiplication by the splitter does not overflow and the partial products do not
// underflow, which is one reason why the public functions bound their arguments before they come
// here.
[[gnu::always_inline]] inline Pair PairProduct(double a, double b) // Dekker: halves of 26 and 27 bits
{
    constexpr double kSplitter = 134217729.0; // 2^27 + 1
    // Multiplying by 2^27 + 1 and subtracting back rounds a to its upper half, and the rest is
    // exact. For a = 1 + 2^-52, ta rounds to 2^27 + 1 + 2^-25, aHigh becomes 1 and aLow 2^-52. The
    // brackets must stay as they are, since the rounding inside them does the work.
    const double ta = kSplitter * a;
    const double aHigh = ta - (ta - a);
    const double aLow = a - aHigh;
    const double tb = kSplitter * b;
    const double bHigh = tb - (tb - b);
    const double bLow = b - bHigh;
    const double product = a * b;
    // The four partial products of the halves are exact. They are added from the largest down,
    // beginning with the one that cancels the rounded product, so that each step leaves a number
    // that still fits a double.
    return { product, ((aHigh * bHigh - product) + aHigh * bLow + aLow * bHigh) + aLow * bLow };
}

// An extended value as a pair, exactly: 64 bits are 53 and 11.
[[gnu::always_inline]] inline Pair PairOf(long double x)
{
    // Rounding to nearest leaves a remainder of at most half an ulp of hi. The subtraction below
    // runs in long double, because hi is widened, so it is exact, and its result fits a double
    // easily. For x = 1 + 2^-63 the pair is 1 and 2^-63.
    const double hi = static_cast<double>(x);
    return { hi, static_cast<double>(x - hi) };
}

// Widening either double is exact, so this addition is the one place where a result is rounded to
// 64 bits. Its error is half an ulp plus whatever error lo carries.
[[gnu::always_inline]] inline long double ExtendedOf(double hi, double lo)
{
    return static_cast<long double>(hi) + static_cast<long double>(lo);
}

// The nearest integer of a double of at most 2^51, by the addition and
// subtraction of 1.5 * 2^52.
constexpr double kDoubleRoundingShift = 0x1.8p+52;

// pi/2 in three parts; the first two have 47 significant bits, so that n
// times either is exact for every quadrant count n we reduce by (at most
// 41, six bits).
constexpr double kHalfPi1 = 0x1.921fb54442d00p+0;
// The product with n adds up to six bits to the 47 here and fits the 53 of a double, so Reduce can
// subtract it without an error term of its own.
constexpr double kHalfPi2 = 0x1.8469898cc5180p-48;
// This part has all 53 bits, so its product with n is rounded. At a size of about 2^-96 that
// rounding lies far below the last bit that a pair keeps.
constexpr double kHalfPi3 = -0x1.fc8f8cbb5bf6cp-97;
// Used only to choose the quadrant count. An error in its last place can at most pick the
// neighbouring count close to a boundary, which makes the reduced angle slightly larger than pi/4
// but not wrong.
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
constexpr long double kQuarterPi = 0xC90FDAA22168C235P-64L;
// Beyond this the C library reduces: far more than any angle of the
// transformations, and little enough for the parts to stay exact.
constexpr long double kReducedLimit = 64.0L;
// Below this the second double of an argument would fall under the normal
// range and lose bits; the C library answers (with the argument itself, or 1).
constexpr long double kSmallestArgument = 0x1P-960L;
// A reduced angle this small has lost too many bits to cancellation.
constexpr double kSmallestReduced = 0x1p-10;

// sin(k/256) and cos(k/256), k = 0..203, each as a pair.
struct SinCosRow {
    // Each function value is a pair of its own, hi + lo. A single double would be off by up to
    // 2^-54 near 1, which is visible in a 64-bit result.
    double sinHi, sinLo, cosHi, cosLo;
};
// The row number is the angle times 256, rounded. pi/4 times 256 is 201.06, so the rows up to 203
// leave room for the angles that Reduce lets through slightly above pi/4. A wider reduction would
// need more rows, as ExpansionOf does not check the index.
constexpr SinCosRow kSinCosTable[] = {
    { 0x0.0p+0, 0x0.0p+0, 0x1.0000000000000p+0, 0x0.0p+0 },
    { 0x1.ffffaaaaaeeefp-9, -0x1.2b12b0ce9b237p-65, 0x1.ffff000015555p-1, 0x1.27d27df7df7bbp-55 },
    { 0x1.fffeaaaaeeeefp-8, -0x1.e45e2ec67b77cp-62, 0x1.fffc000155552p-1, 0x1.f4a01a0196daep-55 },
    { 0x1.7ffdc00103330p-7, -0x1.15efa2be503dbp-61, 0x1.fff70006bffe0p-1, -0x1.9984c57e6cfb8p-55 },
    { 0x1.fffaaaaeeeed5p-7, -0x1.2ab639a9f0776p-63, 0x1.fff000155549fp-1, 0x1.28a28a03a5ef3p-55 },
    { 0x1.3ffacab12d517p-6, 0x1.519b3218acccfp-60, 0x1.ffe700341529fp-1, -0x1.b3bc25e3e4cb3p-57 },
    { 0x1.7ff7001033255p-6, 0x1.efe2b51527336p-64, 0x1.ffdc006bff7e6p-1, 0x1.ae6dae86977bdp-55 },
    { 0x1.bff1b57858e83p-6, 0x1.df20c232a4f03p-60, 0x1.ffcf00c8140e9p-1, -0x1.c3e3e857e2d30p-55 },
    { 0x1.ffeaaaeeee86fp-6, -0x1.cd406fb224ae2p-60, 0x1.ffc00155527d3p-1, -0x1.3b54492d89b5bp-55 },
    { 0x1.1ff0d03d81efcp-5, 0x1.b74e4aa1f4c7fp-59, 0x1.ffaf0222ba3bdp-1, -0x1.426013ff0feb7p-57 },
    { 0x1.3feb2b12d45d5p-5, 0x1.4ec54203d1c11p-60, 0x1.ff9c03414a7bap-1, 0x1.991f4be6c59bfp-57 },
    { 0x1.5fe445fd1660fp-5, 0x1.d7a6e37a23793p-59, 0x1.ff8704c4021c8p-1, -0x1.d80c59264b631p-57 },
    { 0x1.7fdc01032fba9p-5, -0x1.599bdf46e997ap-59, 0x1.ff7006bfdf99fp-1, -0x1.8b3b560648d5fp-56 },
    { 0x1.9fd23c2d680dfp-5, -0x1.70b1a2ba5f590p-60, 0x1.ff57094be0f62p-1, 0x1.780a6d6b9aac9p-55 },
    { 0x1.bfc6d78586dacp-5, 0x1.8e4fd03dbf236p-62, 0x1.ff3c0c8103a31p-1, 0x1.4856dbddc0e66p-56 },
    { 0x1.dfb9b316f372ap-5, -0x1.b3adb2cd8fe77p-61, 0x1.ff1f107a44695p-1, 0x1.2552d1d5613d6p-58 },
    { 0x1.ffaaaeeed4edbp-5, -0x1.2d16d32684b69p-59, 0x1.ff0015549f4d3p-1, 0x1.328387b99426fp-55 },
    { 0x1.0fccd58e190ecp-4, -0x1.ef54e5b79b73cp-58, 0x1.fedf1b2f0f71dp-1, -0x1.358030423989ep-58 },
    { 0x1.1fc343d808befp-4, -0x1.f3d32e6f3be4fp-58, 0x1.febc222a8ef9fp-1, 0x1.7934934f54c77p-58 },
    { 0x1.2fb8925ecc920p-4, -0x1.1aceeb6944bb7p-60, 0x1.fe972a6a16e73p-1, -0x1.9b4127ab3d548p-58 },
    { 0x1.3facb12d1755bp-4, -0x1.921915299468bp-58, 0x1.fe7034129ef6fp-1, -0x1.cbf4337c96f97p-57 },
    { 0x1.4f9f904ecb8ffp-4, 0x1.6fdd8bf8cda76p-58, 0x1.fe473f4b1d7d6p-1, 0x1.a001dd2227ed4p-55 },
    { 0x1.5f911fd10b737p-4, -0x1.0184f02be9102p-58, 0x1.fe1c4c3c873ebp-1, -0x1.5a9c9057c4a02p-60 },
    { 0x1.6f814fc248d1fp-4, -0x1.1e7a14e279b6ap-59, 0x1.fdef5b11cf45dp-1, -0x1.e833a08634830p-56 },
    { 0x1.7f701032550e4p-4, 0x1.afc2d1800501ap-60, 0x1.fdc06bf7e6b9bp-1, 0x1.31902b535f8dbp-55 },
    { 0x1.8f5d5132710c4p-4, 0x1.ae29046de7c88p-61, 0x1.fd8f7f1dbcb07p-1, -0x1.c752ecfaa985bp-55 },
    { 0x1.9f4902d55d1f9p-4, 0x1.2696d7eac1dc1p-58, 0x1.fd5c94b43e000p-1, -0x1.2e768cb4f92f9p-57 },
    { 0x1.af33152f68f8fp-4, 0x1.3f7698bdd23f1p-58, 0x1.fd27acee550dbp-1, 0x1.c3f64be936b41p-55 },
    { 0x1.bf1b78568391dp-4, 0x1.e91841dea4cc8p-58, 0x1.fcf0c800e99b1p-1, 0x1.ea3d786d186acp-57 },
    { 0x1.cf021c624b168p-4, -0x1.f6aedf73fb13fp-62, 0x1.fcb7e622e090ep-1, 0x1.efee620ded043p-55 },
    { 0x1.dee6f16c1cce6p-4, -0x1.50f8e2fb71673p-59, 0x1.fc7d078d1bc88p-1, 0x1.075d2447db685p-55 },
    { 0x1.eec9e78f2502bp-4, 0x1.3535175887f66p-60, 0x1.fc402c7a79d2cp-1, 0x1.f515d61e3b7d1p-56 },
    { 0x1.feaaeee86ee36p-4, -0x1.afcb2bcc6f03bp-59, 0x1.fc015527d5bd3p-1, 0x1.b68f35094efb8p-55 },
    { 0x1.0744fbcb7a34fp-3, -0x1.35f080b446e47p-57, 0x1.fbc081d406d54p-1, 0x1.19ca5c619c114p-55 },
    { 0x1.0f3378ddd71d1p-3, 0x1.d8468724f0f9ep-57, 0x1.fb7db2bfe0695p-1, 0x1.21dadf4f65ab1p-55 },
    { 0x1.1720e6bcd1c11p-3, -0x1.370a768c28cc9p-57, 0x1.fb38e82e31880p-1, -0x1.cd45c28dde5cfp-56 },
    { 0x1.1f0d3d7afceafp-3, -0x1.6ef95099769a5p-57, 0x1.faf22263c4bd3p-1, -0x1.52ace133a2769p-58 },
    { 0x1.26f8752c02859p-3, 0x1.99d3f99560e16p-60, 0x1.faa961a75fcd7p-1, 0x1.154aedc530b90p-55 },
    { 0x1.2ee285e4ab88fp-3, -0x1.e4d0f05dee058p-57, 0x1.fa5ea641c36f2p-1, 0x1.04da6ed17cc7cp-59 },
    { 0x1.36cb67bae7e52p-3, -0x1.2b58c9385fe0dp-59, 0x1.fa11f07dab019p-1, 0x1.4c36f0cfac1a2p-55 },
    { 0x1.3eb312c5d66cbp-3, 0x1.47d666b66cb91p-57, 0x1.f9c340a7cc428p-1, 0x1.c5b6b063b7462p-55 },
    { 0x1.46997f1dccbd6p-3, 0x1.5772779edaa4cp-61, 0x1.f972970ed7014p-1, 0x1.82d46ff943b09p-55 },
    { 0x1.4e7ea4dc5f27bp-3, 0x1.949db2ac072fcp-58, 0x1.f91ff40374d01p-1, -0x1.7d03f4d3a9e4cp-57 },
    { 0x1.56627c1c68959p-3, -0x1.c1a626f9f35f9p-57, 0x1.f8cb57d848b36p-1, -0x1.e28ca6524cc98p-60 },
    { 0x1.5e44fcfa126f3p-3, -0x1.6f443063f89b6p-57, 0x1.f874c2e1eecf6p-1, -0x1.c6514e1332b16p-55 },
    { 0x1.66261f92dc7f2p-3, 0x1.4732388b03388p-58, 0x1.f81c3576fc132p-1, -0x1.a210f729d0428p-56 },
    { 0x1.6e05dc05a4d4cp-3, -0x1.32c5c8b81c919p-66, 0x1.f7c1afeffde24p-1, -0x1.8f55bc47540b1p-56 },
    { 0x1.75e42a72afa53p-3, 0x1.25101dbbe3de1p-57, 0x1.f76532a779bc3p-1, -0x1.cc2b661f73e17p-56 },
    { 0x1.7dc102fbaf2b5p-3, 0x1.5ab50e23c97c3p-59, 0x1.f706bdf9ece1cp-1, -0x1.698c80c36dcb4p-55 },
    { 0x1.859c5dc3cb85dp-3, 0x1.bdacb1bb1532ap-58, 0x1.f6a65245cbf89p-1, 0x1.21006d1ee0324p-55 },
    { 0x1.8d7632efaa944p-3, -0x1.20fa262cbb953p-57, 0x1.f643efeb82acdp-1, 0x1.6b00ac1fe28acp-56 },
    { 0x1.954e7aa577d22p-3, 0x1.add11e2b03481p-57, 0x1.f5df974d73509p-1, -0x1.1041b91c41e29p-55 },
    { 0x1.9d252d0cec312p-3, 0x1.9c43d80b1137dp-58, 0x1.f57948cff6797p-1, 0x1.e3a0d3e03b1d4p-57 },
    { 0x1.a4fa424f55f0fp-3, 0x1.88fc2611aa255p-57, 0x1.f51104d95a9c8p-1, -0x1.1bc67d4243730p-55 },
    { 0x1.accdb297a0765p-3, -0x1.9883b57d6cdeap-58, 0x1.f4a6cbd1e3a79p-1, 0x1.13df0edaebb57p-55 },
    { 0x1.b49f76125c1fdp-3, 0x1.697d0c986b191p-60, 0x1.f43a9e23ca996p-1, -0x1.c057991f742e7p-55 },
    { 0x1.bc6f84edc6199p-3, 0x1.9c1a56a7b0cabp-57, 0x1.f3cc7c3b3d16ep-1, -0x1.21a3ad28a3494p-57 },
    { 0x1.c43dd759d02eep-3, -0x1.5bcc2e3046626p-63, 0x1.f35c66865cff8p-1, 0x1.7cda41f3feef8p-55 },
    { 0x1.cc0a6588289a3p-3, -0x1.868d09bc87c6bp-57, 0x1.f2ea5d753ffedp-1, 0x1.cc4215f56d583p-55 },
    { 0x1.d3d527ac41d38p-3, -0x1.6fa59a447a134p-58, 0x1.f2766179ef1c7p-1, -0x1.2932f8987bcb6p-57 },
    { 0x1.db9e15fb5a5d0p-3, -0x1.32e20d6cc6fc2p-57, 0x1.f20073086649fp-1, 0x1.b940416c1984bp-56 },
    { 0x1.e36528ac848dap-3, -0x1.240b73f3963fep-60, 0x1.f188929693ef2p-1, -0x1.81f656ea94ccfp-55 },
    { 0x1.eb2a57f8ae5a3p-3, -0x1.0be06af572cebp-57, 0x1.f10ec09c5873bp-1, 0x1.d9072762c1283p-55 },
    { 0x1.f2ed9c1aa91c4p-3, -0x1.6142de810c2b7p-57, 0x1.f092fd9385c7ep-1, 0x1.750563a9bed86p-59 },
    { 0x1.faaeed4f31577p-3, -0x1.15d88508e32b8p-57, 0x1.f01549f7deea1p-1, 0x1.d3c1e99e5cafdp-55 },
    { 0x1.013721ea7b3e5p-2, 0x1.10fa1d5106315p-56, 0x1.ef95a647176b9p-1, -0x1.a2aefc066f251p-55 },
    { 0x1.0515cbf65155cp-2, -0x1.9b8c29dfd8ec7p-56, 0x1.ef141300d2f26p-1, -0x1.2aa1b08ded372p-55 },
    { 0x1.08f370ec7138ap-2, -0x1.183d7d425e7ecp-57, 0x1.ee9090a6a4ba0p-1, 0x1.48d59a9171632p-55 },
    { 0x1.0cd00cef36436p-2, -0x1.9fb0a0c93e2b4p-56, 0x1.ee0b1fbc0f11cp-1, -0x1.bfd2380bbc3b1p-59 },
    { 0x1.10ab9c2204c59p-2, -0x1.843c6295a07bfp-56, 0x1.ed83c0c682d90p-1, 0x1.8605a9115beaep-57 },
    { 0x1.14861aa94ddebp-2, -0x1.be881b5b615a4p-57, 0x1.ecfa744d5efa1p-1, -0x1.56d0a4af541d0p-58 },
    { 0x1.185f84aa9359bp-2, -0x1.5486ede74dbb2p-57, 0x1.ec6f3ad9efe2ap-1, -0x1.0bc0bfbb6aeaap-55 },
    { 0x1.1c37d64c6b876p-2, 0x1.46076fe0dcff4p-56, 0x1.ebe214f76efa8p-1, -0x1.02f9f12ba543ep-55 },
    { 0x1.200f0bb685180p-2, 0x1.31bdc968ef588p-57, 0x1.eb53033302187p-1, -0x1.40e3e817e1641p-56 },
    { 0x1.23e52111aaf36p-2, -0x1.4f080334eff18p-56, 0x1.eac2061bbaf4fp-1, 0x1.2c1d53e94658dp-57 },
    { 0x1.27ba1287c8102p-2, -0x1.0fb418a5581b0p-59, 0x1.ea2f1e42969b4p-1, -0x1.bd66b6627d017p-55 },
    { 0x1.2b8ddc43eb49fp-2, 0x1.1553899f2d807p-57, 0x1.e99a4c3a7cd83p-1, -0x1.2264b1bc53ce8p-55 },
    { 0x1.2f607a724b365p-2, 0x1.70f6b47bd3fc4p-56, 0x1.e90390983fa78p-1, -0x1.28954c7f8dd8fp-55 },
    { 0x1.3331e94049f87p-2, 0x1.e0cb6b40c302cp-56, 0x1.e86aebf29a9edp-1, 0x1.9397afdbb58a7p-55 },
    { 0x1.370224dc7913dp-2, -0x1.badca2c0c47d0p-57, 0x1.e7d05ee232573p-1, -0x1.c4621b65d22fbp-55 },
    { 0x1.3ad129769d3d8p-2, 0x1.03d550487839ap-63, 0x1.e733ea0193d40p-1, -0x1.6428b3546ce13p-55 },
    { 0x1.3e9ef33fb22cbp-2, -0x1.cd85ab33f11b4p-58, 0x1.e6958ded33e8ep-1, -0x1.a2d4a62b00c99p-59 },
    { 0x1.426b7e69ee697p-2, -0x1.f09c75705c59fp-56, 0x1.e5f54b436e9d0p-1, 0x1.7eb0fd02fc8bcp-55 },
    { 0x1.4636c728c71a8p-2, -0x1.3e9c8df9261a7p-57, 0x1.e55322a4868cep-1, -0x1.ff59bf4b08084p-55 },
    { 0x1.4a00c9b0f3d20p-2, 0x1.823ba6bb08eadp-56, 0x1.e4af14b2a449cp-1, -0x1.68ca02e8a6833p-55 },
    { 0x1.4dc982387258bp-2, -0x1.57b6fc37e14d8p-56, 0x1.e4092211d5b7ep-1, 0x1.bc7573acc79e9p-56 },
    { 0x1.5190ecf68a77ap-2, 0x1.b357155eef0f3p-56, 0x1.e3614b680d6a5p-1, -0x1.27793aa015237p-56 },
    { 0x1.55570623d1c18p-2, 0x1.4cdaa70975dbep-59, 0x1.e2b7915d21fccp-1, 0x1.3149be81a8fd3p-55 },
    { 0x1.591bc9fa2f597p-2, 0x1.7c74bac3fe0cbp-57, 0x1.e20bf49acd6c1p-1, -0x1.660aec7ef636bp-58 },
    { 0x1.5cdf34b4dfb98p-2, 0x1.7458b493a1d20p-56, 0x1.e15e75ccac6c3p-1, 0x1.3261811c2a8d6p-55 },
    { 0x1.60a1429078775p-2, 0x1.b1fd80ba89133p-58, 0x1.e0af15a03dbcep-1, 0x1.fe8e702771ae6p-58 },
    { 0x1.6461efcaec077p-2, -0x1.94dc7178bd734p-56, 0x1.dffdd4c4e17bep-1, 0x1.51415af290396p-55 },
    { 0x1.682138a38d7f7p-2, -0x1.d889202444aadp-56, 0x1.df4ab3ebd875ep-1, -0x1.e2d8a7e6736c4p-55 },
    { 0x1.6bdf195b1456ap-2, -0x1.1c05d4d4179b8p-57, 0x1.de95b3c84374dp-1, 0x1.8b4bf71c7de42p-55 },
    { 0x1.6f9b8e33a0255p-2, 0x1.42bc14ee9da0dp-56, 0x1.ddded50f228d6p-1, -0x1.e80c8d42ba2bfp-57 },
    { 0x1.73569370bc62bp-2, 0x1.bf3442bdd527ep-56, 0x1.dd26187754695p-1, 0x1.f16517d83bbcap-56 },
    { 0x1.7710255764214p-2, -0x1.6ead7314bb6cep-57, 0x1.dc6b7eb995912p-1, 0x1.4b364776dcd35p-58 },
    { 0x1.7ac8402e05c9bp-2, 0x1.a39e39ea9f25cp-56, 0x1.dbaf08907fb2fp-1, 0x1.9a5395924f2ffp-55 },
    { 0x1.7e7ee03c86d4ep-2, -0x1.b63bcdabf5af2p-56, 0x1.daf0b6b888e83p-1, 0x1.a249e2b5e5ceap-55 },
    { 0x1.823401cc47836p-2, -0x1.08091b8d964c7p-56, 0x1.da3089f002f90p-1, -0x1.15b9a62d60141p-55 },
    { 0x1.85e7a12826949p-2, 0x1.8a40e9b5face0p-56, 0x1.d96e82f71a9dcp-1, 0x1.ff61bd5d2039dp-55 },
    { 0x1.8999ba9c84fbap-2, 0x1.c1fef1753c7bfp-59, 0x1.d8aaa28fd6bf6p-1, -0x1.d74eb5f28a765p-55 },
    { 0x1.8d4a4a774992fp-2, 0x1.44a02ea766326p-56, 0x1.d7e4e97e17b4ap-1, -0x1.3b770352bed94p-57 },
    { 0x1.90f94d07e4ce8p-2, 0x1.32c8fb2f2ea25p-56, 0x1.d71d5887967eep-1, -0x1.516e003d9dd64p-58 },
    { 0x1.94a6be9f546c5p-2, -0x1.69ce13e683f58p-56, 0x1.d653f073e4040p-1, -0x1.76236434bec37p-55 },
    { 0x1.98529b9027235p-2, -0x1.70c0c231d4808p-56, 0x1.d588b20c6846ep-1, -0x1.bef54b0f32a77p-55 },
    { 0x1.9bfce02e80510p-2, 0x1.09e39a320b0a4p-56, 0x1.d4bb9e1c619e0p-1, 0x1.f34bb77858f61p-55 },
    { 0x1.9fa588d01ba55p-2, -0x1.6aa35ae5de16ap-59, 0x1.d3ecb570e3e87p-1, 0x1.8b4d9843b2bf5p-55 },
    { 0x1.a34c91cc50ccap-2, -0x1.a310e3b50cecdp-58, 0x1.d31bf8d8d7c06p-1, 0x1.e60dd3089cbddp-56 },
    { 0x1.a6f1f77c1718ap-2, 0x1.e7b0a3486494fp-56, 0x1.d2496924f9ac7p-1, 0x1.f17673d6927ffp-55 },
    { 0x1.aa95b63a09277p-2, -0x1.6293eb13c0381p-57, 0x1.d1750727d94f0p-1, 0x1.0d52b1ec1a48ep-55 },
    { 0x1.ae37ca626888ap-2, 0x1.2d294cf918262p-57, 0x1.d09ed3b5d8937p-1, 0x1.a8d847bc2c5bbp-55 },
    { 0x1.b1d8305321617p-2, -0x1.ae242cb99f519p-56, 0x1.cfc6cfa52ad9fp-1, 0x1.8b5b5508f2a0dp-55 },
    { 0x1.b576e46bce0e6p-2, 0x1.beb8a2f9cde89p-56, 0x1.ceecfbcdd4213p-1, 0x1.b682a76d7e904p-60 },
    { 0x1.b913e30dbac43p-2, -0x1.e38ad2f6c3ff1p-56, 0x1.ce115909a82e5p-1, 0x1.1f139bb31109ap-55 },
    { 0x1.bcaf289be92ddp-2, 0x1.8b06e5fb8daacp-56, 0x1.cd33e83449b34p-1, 0x1.61068cd16da9fp-57 },
    { 0x1.c048b17b140a3p-2, 0x1.19fe6757e9fa7p-57, 0x1.cc54aa2b2972ep-1, 0x1.4ee162ba83a98p-57 },
    { 0x1.c3e07a11b2c6ep-2, -0x1.76c26153de447p-57, 0x1.cb739fcd8563cp-1, -0x1.7e793b55ea6a2p-55 },
    { 0x1.c7767ec7fd19ep-2, -0x1.eb14d1a3d5826p-58, 0x1.ca90c9fc67d0bp-1, -0x1.46a81485e3462p-57 },
    { 0x1.cb0abc07ee997p-2, -0x1.2d6ebfce7c050p-56, 0x1.c9ac299aa677fp-1, 0x1.7560844703578p-55 },
    { 0x1.ce9d2e3d4a51fp-2, -0x1.2fc8a12dae298p-57, 0x1.c8c5bf8ce1a84p-1, 0x1.ab3d1a1590123p-56 },
    { 0x1.d22dd1d59e5a4p-2, -0x1.3a439e78d5440p-57, 0x1.c7dd8cb9835c3p-1, -0x1.dd23c3aa785f7p-55 },
    { 0x1.d5bca34047661p-2, 0x1.28a44a75fc29cp-56, 0x1.c6f39208be53bp-1, -0x1.741dbfbaadb42p-55 },
    { 0x1.d9499eee7456bp-2, 0x1.40792a7dee83dp-59, 0x1.c607d0648d2c1p-1, -0x1.2169fa0e8ce47p-56 },
    { 0x1.dcd4c15329c9ap-2, 0x1.0d4c6e171fd9ap-56, 0x1.c51a48b8b175ep-1, -0x1.1bbb43b9aa880p-57 },
    { 0x1.e05e06e345a5dp-2, 0x1.0f838535e3a93p-57, 0x1.c42afbf2b2c93p-1, -0x1.f2a77b07f14e6p-57 },
    { 0x1.e3e56c1582a69p-2, -0x1.0a4821099f88fp-58, 0x1.c339eb01ddd81p-1, -0x1.caaf5ee82c5c0p-55 },
    { 0x1.e76aed627be4ep-2, 0x1.8937d7fe3f57fp-56, 0x1.c24716d7437f3p-1, -0x1.4874850e5d927p-56 },
    { 0x1.eaee8744b05f0p-2, -0x1.789b43c9b027dp-58, 0x1.c1528065b7d50p-1, -0x1.892111312e828p-55 },
    { 0x1.ee703638867dap-2, -0x1.3872f1aaf5cbdp-56, 0x1.c05c28a1d1369p-1, 0x1.f9a1ac93aee95p-55 },
    { 0x1.f1eff6bc4f97bp-2, 0x1.17212f8a7525cp-56, 0x1.bf641081e7536p-1, 0x1.b7bd71628a9a1p-55 },
    { 0x1.f56dc5504b742p-2, 0x1.a18434fc65e81p-56, 0x1.be6a38fe1236ap-1, 0x1.fdab7587b02acp-56 },
    { 0x1.f8e99e76abc97p-2, 0x1.9d950af2d00a3p-58, 0x1.bd6ea310294f5p-1, 0x1.31bbcc88c109dp-56 },
    { 0x1.fc637eb397bb8p-2, 0x1.d8f507b2ea243p-56, 0x1.bc714fb3c2766p-1, 0x1.eb19c8a06c310p-56 },
    { 0x1.ffdb628d2f57ap-2, 0x1.f4a992e905b6ap-57, 0x1.bb723fe630f32p-1, 0x1.72bd2452d0a39p-56 },
    { 0x1.01a8a345c7871p-1, 0x1.a6deb08435ee0p-55, 0x1.ba7174a6847dep-1, -0x1.defb28953f677p-60 },
    { 0x1.0362939c69955p-1, -0x1.2d8cd78397b01p-55, 0x1.b96eeef58840ep-1, 0x1.45a3cc78fade0p-58 },
    { 0x1.051b80908da4ap-1, 0x1.f7686b96f8f0ep-57, 0x1.b86aafd5c1d79p-1, 0x1.a6cc07549db15p-55 },
    { 0x1.06d3686946e5bp-1, 0x1.3f5ae4538ff1bp-55, 0x1.b764b84b704c2p-1, -0x1.f5848c21b389bp-55 },
    { 0x1.088a496eada47p-1, 0x1.e07780127666dp-56, 0x1.b65d095c8b12ep-1, 0x1.1d33cb4db26bdp-56 },
    { 0x1.0a4021e9e1001p-1, -0x1.6f643a13914f6p-55, 0x1.b553a410c104ep-1, 0x1.8ff7947027a15p-58 },
    { 0x1.0bf4f02508a1cp-1, 0x1.da0ced695fe43p-57, 0x1.b44889717757cp-1, 0x1.b17c0070c2815p-61 },
    { 0x1.0da8b26b5672ep-1, -0x1.a58def0bee909p-55, 0x1.b33bba89c8948p-1, 0x1.ea6a51d1f6ca9p-55 },
    { 0x1.0f5b670908515p-1, 0x1.a7ed13e5fbb05p-56, 0x1.b22d3866838c8p-1, -0x1.6e9a5f4ff5b7dp-59 },
    { 0x1.110d0c4b69c3bp-1, 0x1.d918998809981p-55, 0x1.b11d04162a4c6p-1, 0x1.1dd561efbc0c2p-56 },
    { 0x1.12bda080d5abcp-1, 0x1.d3a97fee7e959p-55, 0x1.b00b1ea8f10dep-1, -0x1.958d71955fb3fp-55 },
    { 0x1.146d21f8b7f82p-1, 0x1.bf9535e2739a8p-56, 0x1.aef78930bd275p-1, -0x1.f836279746f94p-56 },
    { 0x1.161b8f038f54ep-1, -0x1.c5ee5cde48178p-58, 0x1.ade244c123f9fp-1, 0x1.8d3fc4dfa0f9cp-55 },
    { 0x1.17c8e5f2eedb0p-1, 0x1.35e57102e2488p-57, 0x1.accb526f69de5p-1, 0x1.8fb6a8dd6b6ccp-55 },
    { 0x1.197525197fbefp-1, 0x1.810a2d8e3468ap-57, 0x1.abb2b352810eep-1, 0x1.db59f6f843f91p-55 },
    { 0x1.1b204acb02fddp-1, -0x1.f190c70cbb5fep-58, 0x1.aa98688308913p-1, -0x1.b83d607cd5072p-63 },
    { 0x1.1cca555c5309bp-1, -0x1.fc53db3120a83p-58, 0x1.a97c731b4b1d2p-1, 0x1.1245d6144e0cdp-56 },
    { 0x1.1e7343236574cp-1, 0x1.22a3fa4f41d5ap-56, 0x1.a85ed4373e02dp-1, 0x1.9be06385ec792p-57 },
    { 0x1.201b12774c9b6p-1, -0x1.d31fe293d1034p-59, 0x1.a73f8cf4800e8p-1, -0x1.c372ed4bdefbfp-57 },
    { 0x1.21c1c1b0394cfp-1, 0x1.e5b324b23aa31p-58, 0x1.a61e9e72586afp-1, 0x1.58330e2fd453fp-55 },
    { 0x1.23674f277c73cp-1, 0x1.87167f61285ffp-56, 0x1.a4fc09d1b5825p-1, -0x1.4cce741fb33a5p-55 },
    { 0x1.250bb93788bbbp-1, 0x1.ea3d02457bccep-56, 0x1.a3d7d0352bdcfp-1, -0x1.68dbaeca19669p-55 },
    { 0x1.26aefe3bf437cp-1, -0x1.657b40100c3a6p-60, 0x1.a2b1f2c0f4ff0p-1, 0x1.c9fe748eedc9cp-56 },
    { 0x1.28511c917a067p-1, -0x1.01df1d9a16b70p-55, 0x1.a18a729aee445p-1, 0x1.95e25736c0357p-60 },
    { 0x1.29f21295fbf51p-1, -0x1.6bd333b0b0cbbp-55, 0x1.a06150ea97ba3p-1, 0x1.bc4a6cdcbf214p-55 },
    { 0x1.2b91dea88421ep-1, -0x1.fa371db216ab0p-55, 0x1.9f368ed912f85p-1, -0x1.1d200c5791606p-55 },
    { 0x1.2d307f29469cfp-1, 0x1.ba5fe5f921e0bp-56, 0x1.9e0a2d9121f73p-1, -0x1.5e7ba2bd64f0ap-56 },
    { 0x1.2ecdf279a3082p-1, 0x1.d3557e0e7e37ep-55, 0x1.9cdc2e3f25e5cp-1, 0x1.3f99112993f62p-55 },
    { 0x1.306a36fc26359p-1, -0x1.21305ba6473abp-55, 0x1.9bac92111dfcep-1, 0x1.0ce9c6f353e9ap-55 },
    { 0x1.32054b148bc4fp-1, 0x1.f6b42095a135bp-55, 0x1.9a7b5a36a6514p-1, 0x1.722cfcc9fa7a9p-55 },
    { 0x1.339f2d27bfc05p-1, -0x1.ddf4717254e6fp-55, 0x1.994887e0f6a3fp-1, 0x1.0be6cea471d02p-56 },
    { 0x1.3537db9be0367p-1, 0x1.b327e7af040f0p-57, 0x1.98141c42e1310p-1, 0x1.d1ff80488f08dp-55 },
    { 0x1.36cf54d83ed56p-1, 0x1.6e1f20c8b5b7dp-57, 0x1.96de1890d17cep-1, 0x1.caa25dc8e6991p-55 },
    { 0x1.386597456282bp-1, -0x1.10fada93b07a8p-56, 0x1.95a67e00cb1fdp-1, -0x1.0befda21f862dp-55 },
    { 0x1.39faa14d08f31p-1, -0x1.cd164b88ce902p-57, 0x1.946d4dca688fcp-1, 0x1.02c6f2978af1dp-55 },
    { 0x1.3b8e715a2840ap-1, -0x1.97653a7d2f07ap-56, 0x1.93328926d9e92p-1, -0x1.bb77003600cdap-55 },
    { 0x1.3d2105d8f07fep-1, 0x1.1602a42d4b3d4p-57, 0x1.91f63150e3b52p-1, -0x1.80bd33fb3df2ep-57 },
    { 0x1.3eb25d36cd53ap-1, -0x1.be570e1570fc0p-58, 0x1.90b84784ddaf7p-1, -0x1.0feb10ab93b87p-56 },
    { 0x1.404275e2677f7p-1, -0x1.f859aade89fd2p-56, 0x1.8f78cd00b1899p-1, -0x1.d5d3da9ac3dd3p-58 },
    { 0x1.41d14e4ba6790p-1, 0x1.4608fd287ecf5p-55, 0x1.8e37c303d9ad1p-1, -0x1.463a4b53d4bf8p-57 },
    { 0x1.435ee4e3b1f86p-1, 0x1.fd05667361565p-55, 0x1.8cf52acf5ffc0p-1, 0x1.eb45b71ac7cc5p-56 },
    { 0x1.44eb381cf386bp-1, -0x1.3ed6c1e6a5505p-55, 0x1.8bb105a5dc900p-1, 0x1.863e03e9474c1p-55 },
    { 0x1.4676466b180b9p-1, 0x1.d4f2a623cabd3p-56, 0x1.8a6b54cb74779p-1, 0x1.754938eccac38p-55 },
    { 0x1.48000e431159fp-1, -0x1.b194a7463ed10p-55, 0x1.89241985d871fp-1, 0x1.c48d9c413ed84p-55 },
    { 0x1.49888e1b17ba8p-1, 0x1.85f236b9ef692p-56, 0x1.87db551c43a98p-1, 0x1.cc790421e159ap-58 },
    { 0x1.4b0fc46aab761p-1, 0x1.0da05738cc59cp-61, 0x1.869108d77a6c6p-1, 0x1.338ffe2bfe9ddp-56 },
    { 0x1.4c95afaa965d9p-1, 0x1.99f87b905eef7p-55, 0x1.85453601c8e3ep-1, -0x1.8826853e7560ap-57 },
    { 0x1.4e1a4e54ed51bp-1, -0x1.a492f89b7c76ap-55, 0x1.83f7dde701ca0p-1, -0x1.152cf609bc6e8p-59 },
    { 0x1.4f9d9ee511c85p-1, 0x1.2ed6c74c625f7p-55, 0x1.82a901d47d1dcp-1, 0x1.7cbb4128c4c1ep-55 },
    { 0x1.511f9fd7b351cp-1, -0x1.5c0e861c48831p-55, 0x1.8158a31916d5dp-1, -0x1.de8b90b8228dep-57 },
    { 0x1.52a04faad11b6p-1, 0x1.07d7bd78bcb9cp-55, 0x1.8006c3052d917p-1, 0x1.aa8fb560a8d95p-55 },
    { 0x1.541facddbb724p-1, 0x1.232c28520d391p-56, 0x1.7eb362eaa1488p-1, 0x1.a1d65a4a5959fp-58 },
    { 0x1.559db5f115436p-1, -0x1.7229f7edd6050p-56, 0x1.7d5e841cd1f93p-1, 0x1.ba5492fa6d189p-58 },
    { 0x1.571a6966d59b3p-1, 0x1.c843b4d0fb197p-58, 0x1.7c0827f09e54fp-1, -0x1.c73d6d72aee68p-57 },
    { 0x1.5895c5c24923bp-1, 0x1.b97f22c957c4fp-55, 0x1.7ab04fbc626b6p-1, 0x1.36a41f9c8150ap-55 },
    { 0x1.5a0fc98813a12p-1, -0x1.d82e2b7d4227bp-55, 0x1.7956fcd7f6543p-1, -0x1.ab276e9d45ae4p-55 },
    { 0x1.5b88733e316d1p-1, -0x1.077c33cd5e751p-55, 0x1.77fc309cacd6ep-1, 0x1.a61550088db65p-58 },
    { 0x1.5cffc16bf8f0dp-1, 0x1.96cb370eb578ap-55, 0x1.769fec655211fp-1, -0x1.827d5cf8c68c5p-57 },
    { 0x1.5e75b29a1c1dfp-1, 0x1.c266e6544ba29p-55, 0x1.7542318e2a1fap-1, 0x1.da5b28e9eb3b9p-55 },
    { 0x1.5fea4552a9e57p-1, 0x1.0b6cef7ee20b7p-55, 0x1.73e30174efba1p-1, -0x1.5d3ae3d94ad5fp-57 },
    { 0x1.615d78210faddp-1, -0x1.e3827d0c03315p-56, 0x1.72825d78d2dd2p-1, -0x1.5c7ee90b400a9p-55 },
    { 0x1.62cf49921ac79p-1, -0x1.edd9855b6241ap-55, 0x1.712046fa77678p-1, 0x1.425b0a5029c81p-55 },
    { 0x1.643fb833f9e07p-1, -0x1.4a1c5cd0442cdp-57, 0x1.6fbcbf5bf3ba2p-1, 0x1.eaec3811b3b5dp-55 },
    { 0x1.65aec2963e755p-1, 0x1.126f96b71053cp-55, 0x1.6e57c800cf55ep-1, 0x1.60286dedbd0a6p-55 },
    { 0x1.671c6749de429p-1, -0x1.57b95de1e1fdfp-55, 0x1.6cf1624e01782p-1, 0x1.d2f32a51e82e8p-56 },
    { 0x1.6888a4e134b2fp-1, -0x1.6b7d37644d5e6p-55, 0x1.6b898fa9efb5dp-1, 0x1.15ac786ccf4b2p-56 },
    { 0x1.69f379f0044d7p-1, 0x1.d89d29f8584f8p-55, 0x1.6a20517c6c950p-1, 0x1.a6fd059b9724cp-55 },
    { 0x1.6b5ce50b7821ap-1, -0x1.5d5158f702e0fp-57, 0x1.68b5a92eb6253p-1, -0x1.9a91ad985f89cp-55 },
    { 0x1.6cc4e4ca25321p-1, -0x1.60095ee08b1c7p-55, 0x1.6749982b7495cp-1, -0x1.c9e7453b2bb61p-55 },
};
// Has to agree with the spacing of the rows above. As a power of two it makes both the
// multiplication and the division k / 256 exact.
constexpr double kTableStep = 256.0;

// Taylor coefficients of sin l - l and cos l - 1 + l^2/2: for |l| <= 1/512
// the terms left out lie below 2^-95.
constexpr double kSin3 = -1.0 / 6;
// Together with kSin3 and kSin7 these are the coefficients of l^3, l^5 and l^7. The linear term is
// not in the list because SinOf and CosOf multiply l itself with the table value as an exact pair.
constexpr double kSin5 = 1.0 / 120;
constexpr double kSin7 = -1.0 / 5040;
// The series for the cosine starts at l^4: the 1 is the table value itself, and the l^2/2 term is
// too large to be rounded into the series, so it is kept as a pair and subtracted separately.
constexpr double kCos4 = 1.0 / 24;
constexpr double kCos6 = -1.0 / 720;
constexpr double kCos8 = 1.0 / 40320;

// An angle a = hi + lo, 0 <= a <= pi/4 (a little more is fine), about its
// table point h = k/256: a = h + l + lo. sin a and cos a then come from the
// table's sin h and cos h and the series in l; the products of the table's
// first parts with l and l^2 are exact pairs, everything below them goes
// into a double that carries the low part.
struct Expansion {
    // Points into the constant table, so an Expansion can be copied and outlives no data. One
    // Expansion serves SinOf and CosOf alike, and SinCos and Tan pay for the reduction and the
    // series only once.
    const SinCosRow* row;
    double l; // a.hi - h, exact, |l| <= 1/512
    // Carried along unrounded, because l + lo in one double would drop the bits that bring the
    // result beyond 53 bits.
    double lo; // a.lo
    Pair square; // l^2, exactly
    // Holds the cubic and higher terms and the first-order effect of lo on them. The l and lo of
    // the sum itself are added in SinOf and CosOf.
    double sinRest; // sin(l + lo) - (l + lo)
    // Half of square.hi is left out here and half of square.lo is included, because the first is
    // subtracted through an exact product later. Adding it in both places would count the term
    // twice.
    double cosRest; // cos(l + lo) - 1 + square.hi / 2
};

// Needs an angle that is not negative, since rounding by adding one half and truncating would go
// the wrong way below zero; Reduce has already moved the sign into a flag. For very small angles,
// such as 2^-900, the row is 0 and the square underflows to zero, so that SinOf returns the angle
// itself.
[[gnu::always_inline]] inline Expansion ExpansionOf(const Pair& a)
{
    // Nearest row. For a.hi = 0.3 the product is 76.8, k becomes 77, the table point is 0.30078125
    // and l = -0.00078125; l is thus of either sign.
    const int k = static_cast<int>(a.hi * kTableStep + 0.5);
    // No rounding happens: from k = 1 on, a.hi and k/256 lie within a factor of two of each other,
    // and for k = 0 nothing is subtracted.
    const double l = a.hi - k / kTableStep; // exact
    const Pair square = PairProduct(l, l);
    const double l2 = square.hi;
    // The terms in lo are the first of their expansions in l; lo^2 is far
    // below everything kept.
    const double sinRest = l * l2 * (kSin3 + l2 * (kSin5 + l2 * kSin7)) - 0.5 * a.lo * l2;
    // The last term comes from cos(l + lo) = cos l - lo sin l, with sin l cut to l - l^3/6. In the
    // same way sinRest takes lo cos l as lo - lo l^2/2 and keeps only the second piece, as lo
    // itself is added elsewhere.
    const double cosRest
        = l2 * l2 * (kCos4 + l2 * (kCos6 + l2 * kCos8)) - 0.5 * square.lo - l * a.lo * (1.0 + kSin3 * l2);
    return { &kSinCosTable[k], l, a.lo, square, sinRest, cosRest };
}

// sin(h + l + lo) = S + C l - S l^2/2 + C (lo + sinRest) + S cosRest, with
// S = sin h, C = cos h. The first part of the result is never smaller than
// what is added to it, except where S is zero and adds nothing.
[[gnu::always_inline]] inline Pair SinOf(const Expansion& e)
{
    // The factors of the formula: sinHi and cosHi are the leading parts that go through exact
    // products, sinLo and cosLo are small enough to be multiplied in plain doubles.
    const SinCosRow& row = *e.row;
    // l reaches 1/512, so rounding this product to one double could cost up to 2^-63, which the
    // 64-bit result would show. Hence the exact pair, and the same for the product with l^2.
    const Pair cosL = PairProduct(row.cosHi, e.l);
    const Pair sinL2 = PairProduct(row.sinHi, e.square.hi);
    // The order that FastPairSum needs holds: from row 1 on sinHi is at least about 1/256 while
    // the product is at most 1/512, and in row 0 sinHi is zero.
    const Pair lead = FastPairSum(row.sinHi, cosL.hi);
    // Halving is exact in binary, so the error of this term is only sinL2.lo, and that is taken in
    // below.
    const Pair sum = FastPairSum(lead.hi, -0.5 * sinL2.hi);
    // Everything too small to need a pair: the series terms, the rounding errors of the two sums
    // and the two products, and the second parts of the table values. It stays below 2^-29, so
    // rounding it as a double costs around 2^-82.
    const double small = row.cosHi * (e.lo + e.sinRest) + row.sinHi * e.cosRest
        + (lead.lo + sum.lo + row.sinLo + cosL.lo - 0.5 * sinL2.lo + row.cosLo * e.l
            - 0.5 * row.sinLo * e.square.hi);
    // The second part overlaps the first here. That does no harm to ExtendedOf, which adds the two
    // in one step, but a division has to renormalize the pair first.
    return { sum.hi, small };
}

// cos(h + l + lo) = C - S l - C l^2/2 - S (lo + sinRest) + C cosRest.
[[gnu::always_inline]] inline Pair CosOf(const Expansion& e)
{
    // The mirror of SinOf: sine and cosine of the table point change places, and the terms with an
    // odd power of l change sign.
    const SinCosRow& row = *e.row;
    // In row 0 sinHi is zero, so this product vanishes and the cosine starts from exactly 1 minus
    // l^2/2.
    const Pair sinL = PairProduct(row.sinHi, e.l);
    const Pair cosL2 = PairProduct(row.cosHi, e.square.hi);
    // Here the order holds in every row without a special case: cosHi is at least about 0.7, and
    // the product is below 1/512.
    const Pair lead = FastPairSum(row.cosHi, -sinL.hi);
    const Pair sum = FastPairSum(lead.hi, -0.5 * cosL2.hi);
    // The terms follow the formula above from left to right, then come the rounding errors and the
    // second parts of the table. The signs of the lo parts of the products must match those with
    // which their hi parts were subtracted.
    const double small = row.cosHi * e.cosRest - row.sinHi * (e.lo + e.sinRest)
        + (lead.lo + sum.lo + row.cosLo - sinL.lo - 0.5 * cosL2.lo - row.sinLo * e.l
            - 0.5 * row.cosLo * e.square.hi);
    return { sum.hi, small };
}

// x = n pi/2 + y, |y| <= pi/4 (a little more is fine), |y| = angle.
struct Reduced {
    // For a negative n the two low bits still count in the right direction: -1 gives 3 and -6
    // gives 2.
    int quadrant; // n mod 4
    // Kept apart so that the angle can index the table. Each caller puts the sign back according
    // to whether its function is odd or even.
    bool negative; // y < 0
    Pair angle;
};

// False where the C library should take the argument: beyond the limit, a
// NaN, a zero or an argument below the range of the pairs, or an angle that
// lies too close to a multiple of pi/2.
[[gnu::always_inline]] inline bool Reduce(long double x, Reduced& out)
{
    // Only the magnitude decides who computes. The sign stays in x and comes through the reduction
    // in the sign of y.
    const long double a = std::fabs(x);
    // Written as the negation of a conjunction: both comparisons are false for a NaN, so it takes
    // this exit as well. Turning the test round into two separate rejections with the opposite
    // comparisons would let a NaN through.
    if (!(std::islessequal(a, kReducedLimit)
            && std::isgreaterequal(a, kSmallestArgument))) // quiet: a NaN raises nothing
        return false;
    // Taken from x with its sign, not from its magnitude, so that n comes out negative for
    // negative arguments.
    Pair y = PairOf(x);
    int n = 0;
    // Up to pi/4 the argument is its own reduced angle and stays exact. The check against the
    // smallest reduced angle applies only inside this block, because without a subtraction nothing
    // can cancel.
    if (a > kQuarterPi) {
        // Adding the shift pushes the fraction out of the double and subtracting it leaves the
        // rounded count. For x = 10 the product is 6.366 and the count 6, so y = 10 - 9.42478 =
        // 0.57522 in quadrant 2, and sin 10 = -sin 0.57522 = -0.5440. At the limit of 64 the count
        // is 41.
        const double count = (y.hi * kTwoOverPi + kDoubleRoundingShift) - kDoubleRoundingShift;
        // Exact: count pi/2 lies within a factor of two of x.
        const double first = y.hi - count * kHalfPi1;
        // Close to a multiple of pi/2 the first difference can be smaller than this product, so
        // the sum must be one that asks for no order.
        const Pair second = PairSum(first, -(count * kHalfPi2));
        // The low part of the argument and the rounded third product join here. The
        // renormalization matters because the sign and the size of the angle are read from y.hi
        // alone below. The order it requires holds for the angles that pass the next check.
        y = FastPairSum(second.hi, second.lo + (y.lo - count * kHalfPi3));
        // The count already is an integer of at most 41 in magnitude, so the conversion is exact.
        n = static_cast<int>(count);
        // For x = 3.1416 the count is 2 and y only 0.0000073, so the library takes over; for x =
        // 22 the count is 14 and y = 0.00885 is kept.
        if (std::fabs(y.hi) < kSmallestReduced)
            return false;
    }
    // The functions have period 2 pi, which is four quadrants, so the remainder modulo 4 is all
    // they need from n.
    out.quadrant = n & 3;
    // y.hi is not zero here, since zero arguments and tiny reduced angles have left already; the
    // sign bit is therefore the sign of the angle.
    out.negative = std::signbit(y.hi);
    // Both parts change sign together. lo can have either sign in the result, only hi is certain
    // to be positive.
    out.angle = out.negative ? Pair { -y.hi, -y.lo } : y;
    return true;
}

// For the sine and cosine the rounding to 64 bits takes place here; the sign the callers apply
// afterwards is exact and rounds nothing again.
[[gnu::always_inline]] inline long double ExtendedOf(const Pair& p)
{
    return ExtendedOf(p.hi, p.lo);
}

// num / den of two pairs, rounded once at the end.
long double Quotient(const Pair& num, const Pair& den)
{
    // A first quotient to 53 bits, corrected once: the remainder num - q den is computed with the
    // exact product of q and den.hi, then divided and added. For 1/3, q is the nearest double and
    // remainder / 3 supplies the bits after it. Both arguments must be renormalized pairs and
    // den.hi must not be zero.
    const double q = num.hi / den.hi;
    const Pair p = PairProduct(q, den.hi);
    // num.hi and p.hi agree in nearly all their bits, so their difference is exact and has to come
    // first. The small parts would be lost if they were added to num.hi before that.
    const double remainder = (((num.hi - p.hi) - p.lo) + num.lo) - q * den.lo;
    // The correction is about 2^-53 of q, so dividing it by den.hi alone and leaving out den.lo
    // changes nothing that the result could hold.
    return ExtendedOf(q, remainder / den.hi);
}

// Beyond 8 Atan leaves the argument to the C library.
constexpr long double kAtanLimit = 8.0L;

// The bits of an extended value: the 64-bit significand with its explicit
// leading bit, and the sign and biased exponent.
struct ExtendedBits {
    // A value of 1.5 has the two top bits set here. Unlike in a double the leading 1 is stored, so
    // a finite value with a nonzero exponent field but a clear top bit is possible, and Log has to
    // test for it.
    std::uint64_t significand;
    // The sign is the top bit, so a negative value reads as 0x8000 or more.
    std::uint16_t signAndExponent;
};
// The stored exponent of 1.0, so subtracting it gives e = 0 for arguments from 1 up to 2.
constexpr int kExponentBias = 16383;

// ln 2 in two parts; the first has 38 bits, so that e times it is exact.
constexpr double kLn2Hi = 0x1.62e42fefa0000p-1;
// Multiplied by an exponent of up to 16384 in magnitude, the 38-bit first part fits 53 bits
// exactly. This second part carries the rest of ln 2, and its product may be rounded.
constexpr double kLn2Lo = 0x1.cf79abc9e3b3ap-40;

// The logarithm. x = 2^e m, 1 <= m < 2, and c = 1 + k/256 the nearest
// table point; with 1/c rounded to 21 bits, r = m (1/c) - 1 is exact as a
// pair (m is taken in two halves of 32 bits), |r| <= 2^-9 and a little,
// and ln x = e ln 2 - ln(1/c) + ln(1 + r), the last a short series. From
// c = sqrt 2 on the table holds -ln(2/c) and the exponent counts one 2
// more, so that around 1 (from above with c = 1, from below with c = 2)
// nothing cancels and the result keeps its relative precision.
struct LogRow {
    // The 21 bits are chosen to match the 32-bit halves of m in Log: 32 + 21 = 53, so either
    // product is exact. A more precise inverse here would make r inexact.
    double inverse; // 1/c to 21 bits
    // The logarithm belongs to the rounded inverse stored in the same row, not to the ideal 1/c.
    // The rounding of the inverse therefore adds no error, and the two must be recomputed together
    // if either changes.
    double hi, lo; // -ln(1/c), or -ln(2/c) from row kLogShift on
};
// The rows for k = 0..256 cover m from 1 to 2 with both ends. The first and the last row hold a
// logarithm of zero, which is what keeps results near ln 1 precise from either side.
constexpr LogRow kLogTable[] = {
    { 0x1.0000000000000p+0, 0x0.0p+0, 0x0.0p+0 },
    { 0x1.fe02000000000p-1, 0x1.fefeaa2b11bc0p-9, 0x1.27f702afe28a8p-63 },
    { 0x1.fc07f00000000p-1, 0x1.fe02b6b106791p-8, -0x1.e44b538c673f4p-67 },
    { 0x1.fa11d00000000p-1, 0x1.7dc319f812808p-7, -0x1.18841ef9d3c5fp-62 },
    { 0x1.f81f800000000p-1, 0x1.fc0b0b0fc07e4p-7, -0x1.82f3d703fed4cp-62 },
    { 0x1.f631100000000p-1, 0x1.3ce99a346b391p-6, 0x1.bc6ea1356f8e1p-60 },
    { 0x1.f446600000000p-1, 0x1.7b90e87d5c4a3p-6, -0x1.5c02ed7767837p-60 },
    { 0x1.f25f600000000p-1, 0x1.b9fc8e7af9b2ap-6, -0x1.0769577978678p-64 },
    { 0x1.f07c200000000p-1, 0x1.f82990e783380p-6, 0x1.33e345a474878p-60 },
    { 0x1.ee9c800000000p-1, 0x1.1b0d90923d990p-5, -0x1.e9ae9df101997p-60 },
    { 0x1.ecc0800000000p-1, 0x1.39e82b9fec3a0p-5, -0x1.5c243e29b1a65p-59 },
    { 0x1.eae8000000000p-1, 0x1.58a63afc8f4d5p-5, -0x1.cdab1808380c7p-59 },
    { 0x1.e913200000000p-1, 0x1.774537632e48cp-5, 0x1.189c5532d6361p-59 },
    { 0x1.e741b00000000p-1, 0x1.95c7d1ec8ecbcp-5, -0x1.0aa4ddf4ee90cp-59 },
    { 0x1.e573b00000000p-1, 0x1.b42d9d1197508p-5, -0x1.ebb71b6bafc90p-60 },
    { 0x1.e3a9100000000p-1, 0x1.d27739adb1b92p-5, 0x1.483dc77b70256p-59 },
    { 0x1.e1e1e00000000p-1, 0x1.f0a32c01163a6p-5, 0x1.85f5d07068577p-59 },
    { 0x1.e01e000000000p-1, 0x1.075993598e4f1p-4, 0x1.80dcfdde71063p-59 },
    { 0x1.de5d700000000p-1, 0x1.16535fea37b51p-4, 0x1.a188571cf8126p-58 },
    { 0x1.dca0200000000p-1, 0x1.253f4ff0a14cbp-4, 0x1.e3eb6b06b05acp-58 },
    { 0x1.dae6000000000p-1, 0x1.341db961bd9d1p-4, -0x1.b5449cd169766p-58 },
    { 0x1.d92f200000000p-1, 0x1.42eddeea647a5p-4, -0x1.111347cfdbf75p-58 },
    { 0x1.d77b600000000p-1, 0x1.51b0a1f061c61p-4, 0x1.a4bde8f74265bp-58 },
    { 0x1.d5cad00000000p-1, 0x1.6065451375a33p-4, -0x1.71e3403ad0bebp-59 },
    { 0x1.d41d400000000p-1, 0x1.6f0d38ae56bccp-4, -0x1.906c43c2f543dp-58 },
    { 0x1.d272d00000000p-1, 0x1.7da73457b17c8p-4, -0x1.6f17e92a862b0p-58 },
    { 0x1.d0cb600000000p-1, 0x1.8c341f631a2a3p-4, -0x1.4cd620018bdf8p-61 },
    { 0x1.cf26e00000000p-1, 0x1.9ab45762038c1p-4, 0x1.6fde3d5fa4c62p-58 },
    { 0x1.cd85700000000p-1, 0x1.a92691a4adde5p-4, 0x1.93d1b2ab9272ap-58 },
    { 0x1.cbe6e00000000p-1, 0x1.b78c47bb0f46ep-4, -0x1.df33c1098cc90p-58 },
    { 0x1.ca4b300000000p-1, 0x1.c5e54bf5bc748p-4, -0x1.a8a79e01fa78fp-58 },
    { 0x1.c8b2600000000p-1, 0x1.d4317066cb872p-4, -0x1.0d8df0db7f6b9p-59 },
    { 0x1.c71c700000000p-1, 0x1.e27086e2af366p-4, -0x1.61522aac86c0dp-60 },
    { 0x1.c589500000000p-1, 0x1.f0a2f18116406p-4, -0x1.fa12e90792222p-58 },
    { 0x1.c3f8f00000000p-1, 0x1.fec9141dbeabbp-4, 0x1.51728cfa743d2p-59 },
    { 0x1.c26b500000000p-1, 0x1.0671616ca5a76p-3, 0x1.d0d17498eca4fp-58 },
    { 0x1.c0e0700000000p-1, 0x1.0d77e8cd08e5ap-3, 0x1.9a5dc63e58601p-57 },
    { 0x1.bf58400000000p-1, 0x1.14785346742c5p-3, 0x1.a287ea38fd595p-57 },
    { 0x1.bdd2c00000000p-1, 0x1.1b728b52f6c24p-3, 0x1.47c9c89dc86d9p-58 },
    { 0x1.bc4fd00000000p-1, 0x1.22670ed0a5e23p-3, 0x1.ab42a6a31a191p-60 },
    { 0x1.bacf900000000p-1, 0x1.29553581ff547p-3, 0x1.3017b9c408047p-57 },
    { 0x1.b951e00000000p-1, 0x1.303d7e0e4806fp-3, 0x1.f4a83228ab024p-58 },
    { 0x1.b7d6c00000000p-1, 0x1.371fd401e90b8p-3, 0x1.de7be62b0b2b0p-58 },
    { 0x1.b65e300000000p-1, 0x1.3dfc22cecc66ep-3, -0x1.2b3c04d57fdffp-58 },
    { 0x1.b4e8200000000p-1, 0x1.44d2a0ccb7f02p-3, 0x1.9f4187eea93bap-57 },
    { 0x1.b374800000000p-1, 0x1.4ba38539a57c9p-3, 0x1.68a5f921a8633p-57 },
    { 0x1.b203600000000p-1, 0x1.526e713a1b5a1p-3, -0x1.74670a4f0b95cp-57 },
    { 0x1.b094b00000000p-1, 0x1.59339c598215fp-3, 0x1.8d1b185a59b36p-57 },
    { 0x1.af28700000000p-1, 0x1.5ff2f30a79564p-3, -0x1.bc75c504f53c3p-58 },
    { 0x1.adbe800000000p-1, 0x1.66acfa272b2f5p-3, -0x1.0871ff8a9824dp-58 },
    { 0x1.ac57000000000p-1, 0x1.6d6106719d25dp-3, -0x1.caad7be421ecep-57 },
    { 0x1.aaf1d00000000p-1, 0x1.740f9d9403870p-3, -0x1.325c7d127abc9p-58 },
    { 0x1.a98ef00000000p-1, 0x1.7ab8ad210dc52p-3, 0x1.beb5b982a4655p-59 },
    { 0x1.a82e600000000p-1, 0x1.815c229435a43p-3, 0x1.6883974419ebcp-59 },
    { 0x1.a6d0200000000p-1, 0x1.87f9eb520cbeap-3, -0x1.bf997cf9c7fa2p-57 },
    { 0x1.a574100000000p-1, 0x1.8e92902886d46p-3, -0x1.169d814e56763p-57 },
    { 0x1.a41a400000000p-1, 0x1.9525b1cf456f4p-3, 0x1.d9056c7f8e0d0p-57 },
    { 0x1.a2c2b00000000p-1, 0x1.9bb33e27e00cap-3, -0x1.a389b9cc75daap-59 },
    { 0x1.a16d400000000p-1, 0x1.a23bbffe2b567p-3, 0x1.9371105cfef01p-59 },
    { 0x1.a01a000000000p-1, 0x1.a8bed7c882f59p-3, -0x1.e8c223c36d496p-58 },
    { 0x1.9ec8f00000000p-1, 0x1.af3c73e80c434p-3, -0x1.39ea953520104p-58 },
    { 0x1.9d79f00000000p-1, 0x1.b5b52128fb5d9p-3, -0x1.75e0cdedb93e7p-63 },
    { 0x1.9c2d100000000p-1, 0x1.bc287fc2d8f2ep-3, 0x1.a7fa602f0f20bp-57 },
    { 0x1.9ae2500000000p-1, 0x1.c2967e98c18eep-3, 0x1.98416be381146p-58 },
    { 0x1.9999a00000000p-1, 0x1.c8ff5c79a9e22p-3, -0x1.4f934a2e5eabcp-57 },
    { 0x1.9852f00000000p-1, 0x1.cf6359209c5eep-3, 0x1.639a216c061e3p-57 },
    { 0x1.970e500000000p-1, 0x1.d5c21434fbb98p-3, -0x1.91bbcf9d70802p-57 },
    { 0x1.95cbb00000000p-1, 0x1.dc1bcdcabec8bp-3, 0x1.c34c632d8b75fp-57 },
    { 0x1.948b100000000p-1, 0x1.e27075e2af2e7p-3, -0x1.61578157356b5p-59 },
    { 0x1.934c600000000p-1, 0x1.e8c04daaa60c8p-3, 0x1.49ab2cf492927p-58 },
    { 0x1.920fb00000000p-1, 0x1.ef0af43dc5b5fp-3, -0x1.b78ba0b9a94f4p-57 },
    { 0x1.90d4f00000000p-1, 0x1.f550ab24b7b58p-3, 0x1.717eb56eb1643p-59 },
    { 0x1.8f9c200000000p-1, 0x1.fb9162d5e433bp-3, -0x1.cae7a64e54a4bp-57 },
    { 0x1.8e65200000000p-1, 0x1.00e6d81ad5329p-2, -0x1.968a5367382b8p-58 },
    { 0x1.8d30200000000p-1, 0x1.040246cb4d2edp-2, 0x1.6b68f5189fa7bp-56 },
    { 0x1.8bfcf00000000p-1, 0x1.071b715cd5c60p-2, -0x1.af46495d7f3aep-58 },
    { 0x1.8acb900000000p-1, 0x1.0a3250a7390f0p-2, -0x1.0460195491c17p-57 },
    { 0x1.899c100000000p-1, 0x1.0d46b3d9ab750p-2, 0x1.a1f63b293b43ap-56 },
    { 0x1.886e600000000p-1, 0x1.1058bd1ae4ae2p-2, -0x1.9d819228227f2p-56 },
    { 0x1.8742800000000p-1, 0x1.136865293a9a2p-2, 0x1.7b5f3ae440c63p-56 },
    { 0x1.8618600000000p-1, 0x1.1675cebaba62ep-2, 0x1.ce6e9563361c2p-61 },
    { 0x1.84f0100000000p-1, 0x1.1980c8bd4243cp-2, 0x1.bd37b3185757cp-56 },
    { 0x1.83c9700000000p-1, 0x1.1c89a05699d2fp-2, 0x1.bd15e61694664p-58 },
    { 0x1.82a4a00000000p-1, 0x1.1f8ffa248a2f3p-2, -0x1.49fdf99b6f5b1p-56 },
    { 0x1.8181800000000p-1, 0x1.229423bcf7986p-2, -0x1.76f595b40cf5ap-56 },
    { 0x1.8060200000000p-1, 0x1.2595ebcdf79c1p-2, 0x1.df82a2faa28aep-59 },
    { 0x1.7f40600000000p-1, 0x1.2895a0bde86a4p-2, -0x1.0a5b682d74d38p-57 },
    { 0x1.7e22500000000p-1, 0x1.2b93114b89e98p-2, -0x1.a578cd7e196bfp-58 },
    { 0x1.7d05f00000000p-1, 0x1.2e8e36ae11e23p-2, -0x1.8f45eceb32e8bp-56 },
    { 0x1.7beb400000000p-1, 0x1.31870a1544431p-2, 0x1.eac43989be05ap-56 },
    { 0x1.7ad2200000000p-1, 0x1.347ddb2987d59p-2, 0x1.5915a1bfb7318p-56 },
    { 0x1.79baa00000000p-1, 0x1.3772786bfdaf5p-2, 0x1.25cd53567ab8cp-58 },
    { 0x1.78a4d00000000p-1, 0x1.3a64afd694986p-2, 0x1.1c89140bf6344p-56 },
    { 0x1.7790800000000p-1, 0x1.3d54fd5c1f722p-2, -0x1.e326386a1c849p-56 },
    { 0x1.767dd00000000p-1, 0x1.404303a86a811p-2, -0x1.17a089db0379dp-57 },
    { 0x1.756cb00000000p-1, 0x1.432ee8004e8f5p-2, 0x1.f666a9a1b5373p-56 },
    { 0x1.745d100000000p-1, 0x1.4618d021c61e2p-2, 0x1.f457978a13dc8p-56 },
    { 0x1.734f100000000p-1, 0x1.49005de400a9ep-2, -0x1.6007040b02f70p-57 },
    { 0x1.7242800000000p-1, 0x1.4be60f5777c69p-2, -0x1.252c4b03d3e12p-57 },
    { 0x1.7137800000000p-1, 0x1.4ec986260053cp-2, -0x1.4284c441a92c5p-56 },
    { 0x1.702e000000000p-1, 0x1.51aae872dfa2dp-2, 0x1.39d256c6a008ep-59 },
    { 0x1.6f26000000000p-1, 0x1.548a303add283p-2, -0x1.819c4d385db31p-57 },
    { 0x1.6e1f700000000p-1, 0x1.5767843455d2bp-2, 0x1.d28d3038af13dp-56 },
    { 0x1.6d1a600000000p-1, 0x1.5a42b1cf4d03dp-2, -0x1.0ebb1dcee79cdp-56 },
    { 0x1.6c16c00000000p-1, 0x1.5d1bdff5809eap-2, 0x1.42368d931d936p-56 },
    { 0x1.6b14900000000p-1, 0x1.5ff308ea793dbp-2, -0x1.7c60de1bc6f0bp-57 },
    { 0x1.6a13d00000000p-1, 0x1.62c826eb9c81dp-2, 0x1.3dba8fda9c8d5p-56 },
    { 0x1.6914700000000p-1, -0x1.602cfe4f09115p-2, 0x1.7ba819378782fp-56 },
    { 0x1.6816800000000p-1, -0x1.5d5bd9f595f10p-2, 0x1.654169e2111f8p-56 },
    { 0x1.6719f00000000p-1, -0x1.5a8ca41bedee8p-2, 0x1.99b554622d37cp-56 },
    { 0x1.661ec00000000p-1, -0x1.57bf623c8cf29p-2, 0x1.0950440b31e96p-57 },
    { 0x1.6525000000000p-1, -0x1.54f447b7bdde1p-2, 0x1.aa9866693afffp-56 },
    { 0x1.642c800000000p-1, -0x1.522ad0738a1d8p-2, 0x1.8fa945e3d1424p-57 },
    { 0x1.6335700000000p-1, -0x1.4f638b9ba96c4p-2, -0x1.0e7fd8ffad619p-57 },
    { 0x1.623fa00000000p-1, -0x1.4c9df4617289fp-2, -0x1.bb3eb76832c12p-56 },
    { 0x1.614b300000000p-1, -0x1.49da6c5bcc156p-2, -0x1.132aa946730bcp-56 },
    { 0x1.6058100000000p-1, -0x1.4718caa71c1b7p-2, 0x1.e7209dc0eb7dbp-56 },
    { 0x1.5f66400000000p-1, -0x1.4459148539e94p-2, -0x1.a9d26d1b38cd9p-57 },
    { 0x1.5e75c00000000p-1, -0x1.419b4f3d5e775p-2, -0x1.0dd206e29a1b4p-57 },
    { 0x1.5d86800000000p-1, -0x1.3edf513c1674cp-2, -0x1.83dd6f7e5d66bp-56 },
    { 0x1.5c98800000000p-1, -0x1.3c251f7333104p-2, 0x1.2ad528fb57971p-56 },
    { 0x1.5babd00000000p-1, -0x1.396cedf9bbe72p-2, -0x1.b1edcb6f5a576p-58 },
    { 0x1.5ac0500000000p-1, -0x1.36b663abe0e0bp-2, 0x1.9977c68ff0018p-57 },
    { 0x1.59d6200000000p-1, -0x1.3401e3eaecb92p-2, 0x1.e6aaa4dce4fd4p-57 },
    { 0x1.58ed200000000p-1, -0x1.314f151d35c42p-2, 0x1.3d6d5c9e62a60p-56 },
    { 0x1.5805600000000p-1, -0x1.2e9e2b8e12286p-2, 0x1.e7dae5d9d17bep-58 },
    { 0x1.571ed00000000p-1, -0x1.2beefc8dc9256p-2, -0x1.fd1dbd926a530p-56 },
    { 0x1.5639800000000p-1, -0x1.2941bcb186a2ap-2, 0x1.85577f1aa291dp-57 },
    { 0x1.5555500000000p-1, -0x1.269611134d992p-2, -0x1.e0da588445ad5p-56 },
    { 0x1.5472600000000p-1, -0x1.23ec5e51eba1cp-2, 0x1.91204fff34c60p-58 },
    { 0x1.5390900000000p-1, -0x1.21444910eb75ap-2, -0x1.ef26fac793cb4p-58 },
    { 0x1.52aff00000000p-1, -0x1.1e9e0618897dcp-2, -0x1.88aac71032c5cp-59 },
    { 0x1.51d0800000000p-1, -0x1.1bf99a35a6b75p-2, 0x1.12ae0d979ef79p-57 },
    { 0x1.50f2300000000p-1, -0x1.1956d999bc2b5p-2, -0x1.5b9e77345e415p-56 },
    { 0x1.5015000000000p-1, -0x1.16b5c8bacfb53p-2, -0x1.66fb7d35eafe0p-56 },
    { 0x1.4f38f00000000p-1, -0x1.14166c13674bap-2, -0x1.e75f47a5cea0ap-56 },
    { 0x1.4e5e100000000p-1, -0x1.1178f9227e23ap-2, 0x1.0e30789b6a343p-57 },
    { 0x1.4d84400000000p-1, -0x1.0edd128b77f48p-2, -0x1.36afdcb1517aep-56 },
    { 0x1.4cab900000000p-1, -0x1.0c42edb615eaap-2, 0x1.d19b60dd48a1bp-59 },
    { 0x1.4bd3f00000000p-1, -0x1.09aa5dce6c67cp-2, -0x1.81e2f6f695de5p-56 },
    { 0x1.4afd700000000p-1, -0x1.07139884d55b6p-2, 0x1.916cb806f52c8p-59 },
    { 0x1.4a28000000000p-1, -0x1.047e70cde81b8p-2, 0x1.07640deb4c766p-56 },
    { 0x1.4953a00000000p-1, -0x1.01eaeae26c654p-2, -0x1.dcfbbc5b020adp-56 },
    { 0x1.4880500000000p-1, -0x1.feb215fea071dp-3, -0x1.d8daf92cdcde6p-57 },
    { 0x1.47ae100000000p-1, -0x1.f991aacb3b069p-3, -0x1.f6487119f7accp-57 },
    { 0x1.46dce00000000p-1, -0x1.f4749cb4df085p-3, 0x1.93eef6ac2639dp-57 },
    { 0x1.460cc00000000p-1, -0x1.ef5af44dcfe02p-3, 0x1.088f7331ff106p-58 },
    { 0x1.453da00000000p-1, -0x1.ea4455704aa70p-3, -0x1.2cc8e149bf2b8p-57 },
    { 0x1.446f800000000p-1, -0x1.e530c7fe709d2p-3, -0x1.2128aec50baebp-59 },
    { 0x1.43a2700000000p-1, -0x1.e020b92235943p-3, 0x1.40b702dadf5f5p-57 },
    { 0x1.42d6600000000p-1, -0x1.db13cc0d4885fp-3, -0x1.aa090a9f8a6f8p-58 },
    { 0x1.420b500000000p-1, -0x1.d60a08b90342cp-3, 0x1.c844979b4e3b8p-66 },
    { 0x1.4141400000000p-1, -0x1.d103772655e3bp-3, -0x1.6061e7979bef7p-57 },
    { 0x1.4078300000000p-1, -0x1.cc001f5db3af3p-3, 0x1.d84c2d281702ep-58 },
    { 0x1.3fb0100000000p-1, -0x1.c6ffa2ef00ce6p-3, -0x1.7191b61a52187p-57 },
    { 0x1.3ee8f00000000p-1, -0x1.c2026ff17f6e9p-3, 0x1.3bf923a6bb324p-59 },
    { 0x1.3e22d00000000p-1, -0x1.bd088e83bd5d4p-3, -0x1.de0267684a714p-60 },
    { 0x1.3d5da00000000p-1, -0x1.b8119f8b81c16p-3, 0x1.96dee7c1aaf07p-58 },
    { 0x1.3c99600000000p-1, -0x1.b31daa75bc8e4p-3, 0x1.6311b6e3fa070p-57 },
    { 0x1.3bd6100000000p-1, -0x1.ae2cb6b672adcp-3, -0x1.6b61c03e9905ap-57 },
    { 0x1.3b13b00000000p-1, -0x1.a93ecbc8ad9a3p-3, -0x1.bcaeff33ebf59p-57 },
    { 0x1.3a52400000000p-1, -0x1.a453f12e6a8f4p-3, -0x1.df00ce7029a50p-58 },
    { 0x1.3991c00000000p-1, -0x1.9f6c2e7089520p-3, -0x1.35833605b33cfp-59 },
    { 0x1.38d2300000000p-1, -0x1.9a878b1eba8ebp-3, -0x1.b485e7a86752bp-57 },
    { 0x1.3813800000000p-1, -0x1.95a5a5cf7013fp-3, -0x1.142afb2a614e8p-58 },
    { 0x1.3755c00000000p-1, -0x1.90c6ee9fcbb70p-3, -0x1.054d61e960466p-57 },
    { 0x1.3698e00000000p-1, -0x1.8beb03b38fe73p-3, -0x1.55aadebeecd25p-58 },
    { 0x1.35dce00000000p-1, -0x1.8711ebf50e37cp-3, -0x1.ac6b68262ca9ep-58 },
    { 0x1.3521d00000000p-1, -0x1.823c18551a3bep-3, 0x1.1232cbc613cdfp-57 },
    { 0x1.3467a00000000p-1, -0x1.7d69264af562ap-3, 0x1.6ae24b2283d0dp-57 },
    { 0x1.33ae400000000p-1, -0x1.7898b254446cfp-3, -0x1.ef008965a8b9cp-58 },
    { 0x1.32f5d00000000p-1, -0x1.73cb9834fd111p-3, 0x1.921964e1f80b7p-57 },
    { 0x1.323e300000000p-1, -0x1.6f0109b7566fbp-3, 0x1.8e0c6677a7782p-57 },
    { 0x1.3187700000000p-1, -0x1.6a39786bbce18p-3, 0x1.54204225c4de9p-58 },
    { 0x1.30d1900000000p-1, -0x1.6574eb68c133ap-3, 0x1.3a69e1f36ee28p-57 },
    { 0x1.301c800000000p-1, -0x1.60b2fe0b09332p-3, 0x1.5b3553e069b7bp-58 },
    { 0x1.2f68500000000p-1, -0x1.5bf422b543aa2p-3, 0x1.1d91ef703aa91p-61 },
    { 0x1.2eb4f00000000p-1, -0x1.5737f450186b1p-3, -0x1.0f9f38e2bb763p-57 },
    { 0x1.2e02600000000p-1, -0x1.527e794a1b2b4p-3, 0x1.700f5827a3b85p-61 },
    { 0x1.2d50a00000000p-1, -0x1.4dc7b817bc1c7p-3, -0x1.6d82b87518f61p-57 },
    { 0x1.2c9fb00000000p-1, -0x1.4913b7333b120p-3, 0x1.0db39a94309b6p-58 },
    { 0x1.2befa00000000p-1, -0x1.4462ea5c9aaacp-3, 0x1.b0b99758bbde3p-57 },
    { 0x1.2b40500000000p-1, -0x1.3fb47dd9923dfp-3, -0x1.27bbd6bf466fcp-57 },
    { 0x1.2a91d00000000p-1, -0x1.3b08e5357ea1fp-3, -0x1.ee9fe415188aep-57 },
    { 0x1.29e4100000000p-1, -0x1.365fb90158ed2p-3, -0x1.7d31ea5b7aa9dp-58 },
    { 0x1.2937200000000p-1, -0x1.31b96d53a496dp-3, 0x1.e288f53bb43b5p-57 },
    { 0x1.288b000000000p-1, -0x1.2d1608c8680fap-3, 0x1.499b947b05eb5p-58 },
    { 0x1.27dfa00000000p-1, -0x1.287523411a94cp-3, -0x1.9c57fffaf628ep-57 },
    { 0x1.2735100000000p-1, -0x1.23d731a49be41p-3, 0x1.6e114bbb6d3d4p-57 },
    { 0x1.268b300000000p-1, -0x1.1f3b5c1f251c2p-3, -0x1.7e2977f700880p-61 },
    { 0x1.25e2200000000p-1, -0x1.1aa286e23edc9p-3, 0x1.c953defb83259p-59 },
    { 0x1.2539d00000000p-1, -0x1.160c48e4b1bc4p-3, -0x1.239acd26423b9p-58 },
    { 0x1.2492500000000p-1, -0x1.117918227db7cp-3, 0x1.0d43a5f52c68fp-58 },
    { 0x1.23eb800000000p-1, -0x1.0ce81adccba49p-3, 0x1.68ab4302a9d0bp-57 },
    { 0x1.2345600000000p-1, -0x1.08595659e2f0ep-3, 0x1.de31e33e99cf7p-57 },
    { 0x1.22a0100000000p-1, -0x1.03cdb1651eb25p-3, 0x1.0621ca38a41e8p-57 },
    { 0x1.21fb800000000p-1, -0x1.fe89839dbbce6p-4, 0x1.aad5ecca04e3bp-58 },
    { 0x1.2157a00000000p-1, -0x1.f57c38d8feceap-4, -0x1.b9d1684501d3fp-60 },
    { 0x1.20b4700000000p-1, -0x1.ec738d30a10e3p-4, -0x1.2e9fc48994b23p-58 },
    { 0x1.2012000000000p-1, -0x1.e3706ee3047fbp-4, -0x1.09cb978023844p-58 },
    { 0x1.1f70400000000p-1, -0x1.da72063842e22p-4, -0x1.3e5651b87cac0p-58 },
    { 0x1.1ecf400000000p-1, -0x1.d179428218db2p-4, -0x1.9d48f9f667548p-59 },
    { 0x1.1e2ef00000000p-1, -0x1.c8854b1bc45a7p-4, 0x1.728f0445f2820p-60 },
    { 0x1.1d8f500000000p-1, -0x1.bf962ae9fb95bp-4, 0x1.67e69decac31ep-58 },
    { 0x1.1cf0700000000p-1, -0x1.b6acd2dad506ap-4, 0x1.fea03b0010456p-60 },
    { 0x1.1c52300000000p-1, -0x1.adc78265aea86p-4, -0x1.6fb1ee5d321f4p-59 },
    { 0x1.1bb4a00000000p-1, -0x1.a4e72a0b1b5a6p-4, 0x1.5b9c2559e6280p-58 },
    { 0x1.1b17c00000000p-1, -0x1.9c0bd4d4d1406p-4, -0x1.f8ef2518c8003p-59 },
    { 0x1.1a7b900000000p-1, -0x1.93358dd593a69p-4, 0x1.48685ac93530dp-58 },
    { 0x1.19e0100000000p-1, -0x1.8a6460291db15p-4, 0x1.7d45ca21dc3ecp-58 },
    { 0x1.1945400000000p-1, -0x1.819856f40c9a8p-4, -0x1.c1e34a7b6e3bdp-60 },
    { 0x1.18ab100000000p-1, -0x1.78d093e3d69aap-4, -0x1.2da64fe34ca22p-58 },
    { 0x1.1811800000000p-1, -0x1.700d20aeac061p-4, 0x1.72610cbd807b0p-61 },
    { 0x1.1778a00000000p-1, -0x1.674ef19365971p-4, -0x1.94b9fb856049ep-60 },
    { 0x1.16e0700000000p-1, -0x1.5e9611d977a97p-4, 0x1.5a6565aa081ccp-63 },
    { 0x1.1648d00000000p-1, -0x1.55e0b5d0df8adp-4, 0x1.c6806feb94243p-58 },
    { 0x1.15b1e00000000p-1, -0x1.4d30bdd206f8cp-4, -0x1.75c16d6e9bc76p-58 },
    { 0x1.151ba00000000p-1, -0x1.4486353dbd191p-4, 0x1.c7299a85d6d0dp-59 },
    { 0x1.1485f00000000p-1, -0x1.3bdf4d7d1ee10p-4, 0x1.42b50077a821fp-58 },
    { 0x1.13f0f00000000p-1, -0x1.333dea0182924p-4, -0x1.2ab432ff4c0d5p-58 },
    { 0x1.135c800000000p-1, -0x1.2aa03a4471725p-4, 0x1.d15e8e285094cp-58 },
    { 0x1.12c8c00000000p-1, -0x1.220823c783cfcp-4, 0x1.ca5e783f1449ep-58 },
    { 0x1.1235900000000p-1, -0x1.1973d4146545ep-4, -0x1.4557daad70fdep-58 },
    { 0x1.11a3000000000p-1, -0x1.10e4433cae711p-4, 0x1.a4a5a8d197786p-58 },
    { 0x1.1111100000000p-1, -0x1.08597b59e3987p-4, 0x1.dd715ee582488p-58 },
    { 0x1.107fc00000000p-1, -0x1.ffa70d1ab83fdp-5, 0x1.cd03f64230899p-59 },
    { 0x1.0fef000000000p-1, -0x1.eea2fc006b77cp-5, 0x1.3e5273e628117p-59 },
    { 0x1.0f5ee00000000p-1, -0x1.dda8b7c67ee35p-5, -0x1.4e6cad449a15cp-59 },
    { 0x1.0ecf500000000p-1, -0x1.ccb670ddd8a28p-5, 0x1.e742945cf64fap-59 },
    { 0x1.0e40600000000p-1, -0x1.bbce1dc68da7fp-5, -0x1.e31b3f051399fp-60 },
    { 0x1.0db2100000000p-1, -0x1.aaefd30faf613p-5, -0x1.a924c28194c2fp-61 },
    { 0x1.0d24400000000p-1, -0x1.9a17d7573c438p-5, 0x1.73dd1d7879a99p-59 },
    { 0x1.0c97100000000p-1, -0x1.894a0949f9cb3p-5, -0x1.a6830208c08a6p-60 },
    { 0x1.0c0a800000000p-1, -0x1.78867da35432ap-5, -0x1.e9e7becb27460p-59 },
    { 0x1.0b7e700000000p-1, -0x1.67c9752d4b9efp-5, -0x1.04185d7b0510cp-59 },
    { 0x1.0af2f00000000p-1, -0x1.5714e9c03a019p-5, 0x1.7254e9d263d25p-59 },
    { 0x1.0a68100000000p-1, -0x1.466ad942de386p-5, 0x1.cdd79e9f4c30ap-59 },
    { 0x1.09ddc00000000p-1, -0x1.35c96baa11387p-5, 0x1.36a1757854452p-63 },
    { 0x1.0953f00000000p-1, -0x1.252ec4f8d0c6ep-5, 0x1.94ebca51d77d5p-59 },
    { 0x1.08cac00000000p-1, -0x1.149ed24004529p-5, 0x1.4f28e7d894a06p-61 },
    { 0x1.0842100000000p-1, -0x1.0415c89e74404p-5, -0x1.c05c9c81fdecdp-59 },
    { 0x1.07b9f00000000p-1, -0x1.e72b50813c181p-6, 0x1.15447395b308ap-61 },
    { 0x1.0732600000000p-1, -0x1.c63d06c14aa2ap-6, 0x1.ce0457bdc1ca0p-60 },
    { 0x1.06ab600000000p-1, -0x1.a560d88c57abdp-6, -0x1.feabe087bbde7p-62 },
    { 0x1.0624e00000000p-1, -0x1.8493028c8bb9fp-6, 0x1.d123e5b7d9bfcp-60 },
    { 0x1.059ef00000000p-1, -0x1.63d78d868c789p-6, -0x1.eb3b0582f5539p-60 },
    { 0x1.0519800000000p-1, -0x1.432ab25980c41p-6, 0x1.8cda48e559ae8p-60 },
    { 0x1.0494a00000000p-1, -0x1.22907dfea19d6p-6, 0x1.cc21f4e355fb5p-61 },
    { 0x1.0410400000000p-1, -0x1.0205258935647p-6, -0x1.27c392ec151cap-60 },
    { 0x1.038c700000000p-1, -0x1.c319744c70f25p-7, -0x1.8419ec9e807afp-61 },
    { 0x1.0309200000000p-1, -0x1.8246da3884d1ap-7, -0x1.0cefebc602541p-62 },
    { 0x1.0286500000000p-1, -0x1.4192bb96832bfp-7, 0x1.c55162cf66d18p-61 },
    { 0x1.0204100000000p-1, -0x1.010547587e661p-7, -0x1.6f18cc511df1fp-62 },
    { 0x1.0182400000000p-1, -0x1.811dc14581034p-8, -0x1.a7aa9f5298192p-65 },
    { 0x1.0101000000000p-1, -0x1.007f559588335p-8, -0x1.f950e379fe121p-62 },
    { 0x1.0080400000000p-1, -0x1.003fd55d5885ep-9, 0x1.8f993666949d8p-65 },
    { 0x1.0000000000000p-1, 0x0.0p+0, 0x0.0p+0 },
};
// The row where the stored logarithms switch from positive to negative. Log raises the exponent
// from the same row on; moving the one without the other would put the results between the two
// places off by ln 2.
constexpr int kLogShift = 107; // 1 + 107/256 >= sqrt 2

// The exponential. x = N ln 2 / 256 + r, |r| <= ln 2 / 512, and
// e^x = 2^(N div 256) 2^((N mod 256) / 256) e^r, the middle factor from the
// table, e^r - 1 a short series.
constexpr Pair kExpTable[] = {
    // 2^(j/256), j = 0..255
    { 0x1.0000000000000p+0, 0x0.0p+0 },
    { 0x1.00b1afa5abcbfp+0, -0x1.4f6b2a7609f71p-55 },
    { 0x1.0163da9fb3335p+0, 0x1.b61299ab8cdb7p-54 },
    { 0x1.02168143b0281p+0, -0x1.2bf310fc54eb6p-55 },
    { 0x1.02c9a3e778061p+0, -0x1.19083535b085dp-56 },
    { 0x1.037d42e11bbccp+0, 0x1.56811eeade11ap-57 },
    { 0x1.04315e86e7f85p+0, -0x1.0a31c1977c96ep-54 },
    { 0x1.04e5f72f654b1p+0, 0x1.4c3793aa0d08dp-55 },
    { 0x1.059b0d3158574p+0, 0x1.d73e2a475b465p-55 },
    { 0x1.0650a0e3c1f89p+0, -0x1.5cb7b5799c397p-54 },
    { 0x1.0706b29ddf6dep+0, -0x1.c91dfe2b13c27p-55 },
    { 0x1.07bd42b72a836p+0, 0x1.3233454458700p-55 },
    { 0x1.0874518759bc8p+0, 0x1.186be4bb284ffp-57 },
    { 0x1.092bdf66607e0p+0, -0x1.68063800a3fd1p-54 },
    { 0x1.09e3ecac6f383p+0, 0x1.1487818316136p-54 },
    { 0x1.0a9c79b1f3919p+0, 0x1.5d16c873d1d38p-55 },
    { 0x1.0b5586cf9890fp+0, 0x1.8a62e4adc610bp-54 },
    { 0x1.0c0f145e46c85p+0, 0x1.4f98906d21cefp-54 },
    { 0x1.0cc922b7247f7p+0, 0x1.01edc16e24f71p-54 },
    { 0x1.0d83b23395decp+0, -0x1.bc14de43f316ap-54 },
    { 0x1.0e3ec32d3d1a2p+0, 0x1.03a1727c57b53p-59 },
    { 0x1.0efa55fdfa9c5p+0, -0x1.49db9bc54021bp-54 },
    { 0x1.0fb66affed31bp+0, -0x1.b9bedc44ebd7bp-57 },
    { 0x1.1073028d7233ep+0, 0x1.d46eb1692fdd5p-55 },
    { 0x1.11301d0125b51p+0, -0x1.6c51039449b3ap-54 },
    { 0x1.11edbab5e2ab6p+0, -0x1.ca454f703fb72p-54 },
    { 0x1.12abdc06c31ccp+0, -0x1.1b514b36ca5c7p-58 },
    { 0x1.136a814f204abp+0, -0x1.7108fba48dcf0p-57 },
    { 0x1.1429aaea92de0p+0, -0x1.32fbf9af1369ep-54 },
    { 0x1.14e95934f312ep+0, -0x1.b91e839bf44abp-55 },
    { 0x1.15a98c8a58e51p+0, 0x1.2406ab9eeab0ap-55 },
    { 0x1.166a45471c3c2p+0, 0x1.8f23b82ea1a32p-58 },
    { 0x1.172b83c7d517bp+0, -0x1.19041b9d78a76p-55 },
    { 0x1.17ed48695bbc0p+0, 0x1.09e3fe2ac5a64p-56 },
    { 0x1.18af9388c8deap+0, -0x1.11023d1970f6cp-54 },
    { 0x1.1972658375d2fp+0, 0x1.4aadd85f17e08p-54 },
    { 0x1.1a35beb6fcb75p+0, 0x1.e5b4c7b4968e4p-55 },
    { 0x1.1af99f8138a1cp+0, 0x1.7bf85a4b69280p-54 },
    { 0x1.1bbe084045cd4p+0, -0x1.95386352ef607p-54 },
    { 0x1.1c82f95281c6bp+0, 0x1.009778010f8c9p-54 },
    { 0x1.1d4873168b9aap+0, 0x1.e016e00a2643cp-54 },
    { 0x1.1e0e75eb44027p+0, -0x1.6fdd8088cb6dep-54 },
    { 0x1.1ed5022fcd91dp+0, -0x1.1df98027bb78cp-54 },
    { 0x1.1f9c18438ce4dp+0, -0x1.bf524a097af5cp-54 },
    { 0x1.2063b88628cd6p+0, 0x1.dc775814a8495p-55 },
    { 0x1.212be3578a819p+0, 0x1.3592d2cfcaac9p-54 },
    { 0x1.21f49917ddc96p+0, 0x1.2a97e9494a5eep-55 },
    { 0x1.22bdda27912d1p+0, 0x1.d34fb5577d69fp-55 },
    { 0x1.2387a6e756238p+0, 0x1.9b07eb6c70573p-54 },
    { 0x1.2451ffb82140ap+0, 0x1.acfcc911ca996p-55 },
    { 0x1.251ce4fb2a63fp+0, 0x1.ac155bef4f4a4p-55 },
    { 0x1.25e85711ece75p+0, 0x1.3e1a24ac31b2cp-54 },
    { 0x1.26b4565e27cddp+0, 0x1.2bd339940e9d9p-55 },
    { 0x1.2780e341ddf29p+0, 0x1.e067c05f9e76cp-54 },
    { 0x1.284dfe1f56381p+0, -0x1.a4c3a8c3f0d7ep-54 },
    { 0x1.291ba7591bb70p+0, -0x1.2cc7228401cbdp-55 },
    { 0x1.29e9df51fdee1p+0, 0x1.612e8afad1255p-55 },
    { 0x1.2ab8a66d10f13p+0, -0x1.95743191690a7p-54 },
    { 0x1.2b87fd0dad990p+0, -0x1.10adcd6381aa4p-59 },
    { 0x1.2c57e39771b2fp+0, -0x1.50145a6eb5124p-54 },
    { 0x1.2d285a6e4030bp+0, 0x1.0024754db41d5p-54 },
    { 0x1.2df961f641589p+0, 0x1.d16cffbbce198p-54 },
    { 0x1.2ecafa93e2f56p+0, 0x1.1ca0f45d52383p-56 },
    { 0x1.2f9d24abd886bp+0, -0x1.53c55532bda93p-57 },
    { 0x1.306fe0a31b715p+0, 0x1.6f46ad23182e4p-55 },
    { 0x1.31432edeeb2fdp+0, 0x1.959a3f3f3fcd1p-55 },
    { 0x1.32170fc4cd831p+0, 0x1.a9ce78e18047cp-55 },
    { 0x1.32eb83ba8ea32p+0, -0x1.c45e83cb4f318p-54 },
    { 0x1.33c08b26416ffp+0, 0x1.32721843659a6p-54 },
    { 0x1.3496266e3fa2dp+0, -0x1.35a75930881a4p-55 },
    { 0x1.356c55f929ff1p+0, -0x1.b5cee5c4e4628p-55 },
    { 0x1.36431a2de883bp+0, -0x1.c3144a06cb85ep-55 },
    { 0x1.371a7373aa9cbp+0, -0x1.63aeabf42eae2p-54 },
    { 0x1.37f26231e754ap+0, -0x1.9f5ca9eceb23cp-54 },
    { 0x1.38cae6d05d866p+0, -0x1.e958d3c9904bdp-54 },
    { 0x1.39a401b7140efp+0, -0x1.9a9a5fc8e2934p-54 },
    { 0x1.3a7db34e59ff7p+0, -0x1.5e436d661f5e3p-56 },
    { 0x1.3b57fbfec6cf4p+0, 0x1.54c66e26fff18p-54 },
    { 0x1.3c32dc313a8e5p+0, -0x1.efff8375d29c3p-54 },
    { 0x1.3d0e544ede173p+0, 0x1.fe8d08c284c71p-56 },
    { 0x1.3dea64c123422p+0, 0x1.ada0911f09ebcp-55 },
    { 0x1.3ec70df1c5175p+0, -0x1.af6637b8c9bcap-55 },
    { 0x1.3fa4504ac801cp+0, -0x1.7d023f956f9f3p-54 },
    { 0x1.40822c367a024p+0, 0x1.bddf8b6f4d048p-55 },
    { 0x1.4160a21f72e2ap+0, -0x1.ef3691c309278p-58 },
    { 0x1.423fb2709468ap+0, -0x1.8462dc0b314ddp-54 },
    { 0x1.431f5d950a897p+0, -0x1.1c7dde35f7999p-55 },
    { 0x1.43ffa3f84b9d4p+0, 0x1.880be9704c003p-55 },
    { 0x1.44e086061892dp+0, 0x1.89b7a04ef80d0p-59 },
    { 0x1.45c2042a7d232p+0, -0x1.8641982fb1f8ep-57 },
    { 0x1.46a41ed1d0057p+0, 0x1.c944bd1648a76p-54 },
    { 0x1.4786d668b3237p+0, -0x1.c20f0ed445733p-54 },
    { 0x1.486a2b5c13cd0p+0, 0x1.3c1a3b69062f0p-56 },
    { 0x1.494e1e192aed2p+0, -0x1.3b2895e499ea0p-55 },
    { 0x1.4a32af0d7d3dep+0, 0x1.9cb62f3d1be56p-54 },
    { 0x1.4b17dea6db7d7p+0, -0x1.125b87f2897f0p-55 },
    { 0x1.4bfdad5362a27p+0, 0x1.d4397afec42e2p-56 },
    { 0x1.4ce41b817c114p+0, 0x1.05e29690abd5dp-54 },
    { 0x1.4dcb299fddd0dp+0, 0x1.8ecdbbc6a7833p-54 },
    { 0x1.4eb2d81d8abffp+0, -0x1.5257d2e5d7a52p-54 },
    { 0x1.4f9b2769d2ca7p+0, -0x1.4b309d25957e3p-54 },
    { 0x1.508417f4531eep+0, 0x1.a249b49b7465fp-56 },
    { 0x1.516daa2cf6642p+0, -0x1.f768569bd93efp-55 },
    { 0x1.5257de83f4eefp+0, -0x1.c998d43efef71p-56 },
    { 0x1.5342b569d4f82p+0, -0x1.07abe1db13cadp-55 },
    { 0x1.542e2f4f6ad27p+0, 0x1.7926d192d5f7ep-55 },
    { 0x1.551a4ca5d920fp+0, -0x1.d689cefede59bp-55 },
    { 0x1.56070dde910d2p+0, -0x1.0fb6e168eebf0p-54 },
    { 0x1.56f4736b527dap+0, 0x1.9bb2c011d93adp-54 },
    { 0x1.57e27dbe2c4cfp+0, -0x1.0b98c8a57b9c4p-54 },
    { 0x1.58d12d497c7fdp+0, 0x1.295e15b9a1de8p-55 },
    { 0x1.59c0827ff07ccp+0, -0x1.7e2cee467e60fp-54 },
    { 0x1.5ab07dd485429p+0, 0x1.6324c054647adp-54 },
    { 0x1.5ba11fba87a03p+0, -0x1.b77a14c233e1ap-54 },
    { 0x1.5c9268a5946b7p+0, 0x1.c4b1b816986a2p-60 },
    { 0x1.5d84590998b93p+0, -0x1.cd6a7a8b45643p-54 },
    { 0x1.5e76f15ad2148p+0, 0x1.ba6f93080e65ep-54 },
    { 0x1.5f6a320dceb71p+0, -0x1.9eadde3cdcf92p-55 },
    { 0x1.605e1b976dc09p+0, -0x1.3e2429b56de47p-54 },
    { 0x1.6152ae6cdf6f4p+0, 0x1.e4b3e4ab84c27p-54 },
    { 0x1.6247eb03a5585p+0, -0x1.383c17e40b497p-54 },
    { 0x1.633dd1d1929fdp+0, 0x1.84710beb964e5p-54 },
    { 0x1.6434634ccc320p+0, -0x1.c483c759d8933p-55 },
    { 0x1.652b9febc8fb7p+0, -0x1.ae3d5c9a73e09p-54 },
    { 0x1.6623882552225p+0, -0x1.bb60987591c34p-54 },
    { 0x1.671c1c70833f6p+0, -0x1.e8732586c6134p-55 },
    { 0x1.68155d44ca973p+0, 0x1.038ae44f73e65p-57 },
    { 0x1.690f4b19e9538p+0, 0x1.804bd9aeb445dp-55 },
    { 0x1.6a09e667f3bcdp+0, -0x1.bdd3413b26456p-54 },
    { 0x1.6b052fa75173ep+0, 0x1.a38f52c9a9d0ep-56 },
    { 0x1.6c012750bdabfp+0, -0x1.2895667ff0b0dp-56 },
    { 0x1.6cfdcddd47645p+0, 0x1.c7aa9b6f17309p-54 },
    { 0x1.6dfb23c651a2fp+0, -0x1.bbe3a683c88abp-57 },
    { 0x1.6ef9298593ae5p+0, -0x1.0b9749e1ac8b2p-54 },
    { 0x1.6ff7df9519484p+0, -0x1.83c0f25860ef6p-55 },
    { 0x1.70f7466f42e87p+0, 0x1.9d644d45aa65fp-58 },
    { 0x1.71f75e8ec5f74p+0, -0x1.16e4786887a99p-55 },
    { 0x1.72f8286ead08ap+0, -0x1.20aa02cd62c72p-54 },
    { 0x1.73f9a48a58174p+0, -0x1.0a8d96c65d53cp-54 },
    { 0x1.74fbd35d7cbfdp+0, 0x1.047fd618a6e1cp-54 },
    { 0x1.75feb564267c9p+0, -0x1.0245957316dd3p-54 },
    { 0x1.77024b1ab6e09p+0, 0x1.b7877169147f8p-54 },
    { 0x1.780694fde5d3fp+0, 0x1.866b80a02162dp-54 },
    { 0x1.790b938ac1cf6p+0, 0x1.349a862aadd3ep-54 },
    { 0x1.7a11473eb0187p+0, -0x1.41577ee04992fp-55 },
    { 0x1.7b17b0976cfdbp+0, -0x1.bebb58468dc88p-54 },
    { 0x1.7c1ed0130c132p+0, 0x1.f124cd1164dd6p-54 },
    { 0x1.7d26a62ff86f0p+0, 0x1.1bddbfb72b8b4p-54 },
    { 0x1.7e2f336cf4e62p+0, 0x1.05d02ba15797ep-56 },
    { 0x1.7f3878491c491p+0, -0x1.07f11cf9311aep-55 },
    { 0x1.80427543e1a12p+0, -0x1.27c86626d972bp-54 },
    { 0x1.814d2add106d9p+0, 0x1.464370d151d4dp-54 },
    { 0x1.82589994cce13p+0, -0x1.d4c1dd41532d8p-54 },
    { 0x1.8364c1eb941f7p+0, 0x1.99b9a31df2bd5p-54 },
    { 0x1.8471a4623c7adp+0, -0x1.8d684a341cdfbp-55 },
    { 0x1.857f4179f5b21p+0, -0x1.ba748f8b216d0p-58 },
    { 0x1.868d99b4492edp+0, -0x1.fc6f89bd4f6bap-54 },
    { 0x1.879cad931a436p+0, 0x1.5d2d7d2db47bdp-55 },
    { 0x1.88ac7d98a6699p+0, 0x1.994c2f37cb53ap-54 },
    { 0x1.89bd0a478580fp+0, 0x1.d53954475202bp-54 },
    { 0x1.8ace5422aa0dbp+0, 0x1.6e9f156864b27p-54 },
    { 0x1.8be05bad61778p+0, 0x1.ecb5efc43446ep-54 },
    { 0x1.8cf3216b5448cp+0, -0x1.0d55e32e9e3aap-56 },
    { 0x1.8e06a5e0866d9p+0, -0x1.7114a6fc9b2e6p-54 },
    { 0x1.8f1ae99157736p+0, 0x1.5cc13a2e3976cp-55 },
    { 0x1.902fed0282c8ap+0, 0x1.592ca85fe3fd2p-54 },
    { 0x1.9145b0b91ffc6p+0, -0x1.dd6792e582524p-54 },
    { 0x1.925c353aa2fe2p+0, -0x1.3455fa639db7fp-55 },
    { 0x1.93737b0cdc5e5p+0, -0x1.75fc781b57ebcp-57 },
    { 0x1.948b82b5f98e5p+0, -0x1.dc3d6797d2d99p-55 },
    { 0x1.95a44cbc8520fp+0, -0x1.64b7c96a5f039p-56 },
    { 0x1.96bdd9a7670b3p+0, -0x1.ba5967f19c896p-58 },
    { 0x1.97d829fde4e50p+0, -0x1.d185b7c1b85d1p-54 },
    { 0x1.98f33e47a22a2p+0, 0x1.cabdaa24c78edp-56 },
    { 0x1.9a0f170ca07bap+0, -0x1.173bd91cee632p-54 },
    { 0x1.9b2bb4d53fe0dp+0, -0x1.dd84e4df6d518p-54 },
    { 0x1.9c49182a3f090p+0, 0x1.c7c46b071f2bep-56 },
    { 0x1.9d674194bb8d5p+0, -0x1.516bea3dd8233p-54 },
    { 0x1.9e86319e32323p+0, 0x1.824ca78e64c6ep-56 },
    { 0x1.9fa5e8d07f29ep+0, -0x1.4a9ceaaf1facep-55 },
    { 0x1.a0c667b5de565p+0, -0x1.359495d1cd533p-54 },
    { 0x1.a1e7aed8eb8bbp+0, 0x1.c6618ee8be70ep-54 },
    { 0x1.a309bec4a2d33p+0, 0x1.6305c7ddc36abp-54 },
    { 0x1.a42c980460ad8p+0, -0x1.aa780589fb120p-54 },
    { 0x1.a5503b23e255dp+0, -0x1.d2f6edb8d41e1p-54 },
    { 0x1.a674a8af46052p+0, 0x1.50f5630670366p-57 },
    { 0x1.a799e1330b358p+0, 0x1.bcb7ecac563c7p-54 },
    { 0x1.a8bfe53c12e59p+0, -0x1.4f867b2ba15a9p-54 },
    { 0x1.a9e6b5579fdbfp+0, 0x1.0fac90ef7fd31p-54 },
    { 0x1.ab0e521356ebap+0, 0x1.89c31dae94545p-55 },
    { 0x1.ac36bbfd3f37ap+0, -0x1.f9234cae76cd0p-55 },
    { 0x1.ad5ff3a3c2774p+0, 0x1.7ef3bb6b1b8e5p-54 },
    { 0x1.ae89f995ad3adp+0, 0x1.7a1cd345dcc81p-54 },
    { 0x1.afb4ce622f2ffp+0, -0x1.4b2fc0f315ecdp-54 },
    { 0x1.b0e07298db666p+0, -0x1.bdef54c80e425p-54 },
    { 0x1.b20ce6c9a8952p+0, 0x1.4dd024a0756ccp-54 },
    { 0x1.b33a2b84f15fbp+0, -0x1.2805e3084d708p-57 },
    { 0x1.b468415b749b1p+0, -0x1.f763de9df7c90p-56 },
    { 0x1.b59728de5593ap+0, -0x1.c71dfbbba6de3p-54 },
    { 0x1.b6c6e29f1c52ap+0, 0x1.2a8f352883f6ep-54 },
    { 0x1.b7f76f2fb5e47p+0, -0x1.5584f7e54ac3bp-56 },
    { 0x1.b928cf22749e4p+0, -0x1.b721654cb65c6p-54 },
    { 0x1.ba5b030a1064ap+0, -0x1.efcd30e54292ep-54 },
    { 0x1.bb8e0b79a6f1fp+0, -0x1.f52d1c9696205p-60 },
    { 0x1.bcc1e904bc1d2p+0, 0x1.23dd07a2d9e84p-55 },
    { 0x1.bdf69c3f3a207p+0, -0x1.c262360ea5b52p-60 },
    { 0x1.bf2c25bd71e09p+0, -0x1.efdca3f6b9c73p-54 },
    { 0x1.c06286141b33dp+0, -0x1.d8a5aa1fbca34p-55 },
    { 0x1.c199bdd85529cp+0, 0x1.11065895048ddp-55 },
    { 0x1.c2d1cd9fa652cp+0, -0x1.6e51617c8a5d7p-54 },
    { 0x1.c40ab5fffd07ap+0, 0x1.b4537e083c60ap-54 },
    { 0x1.c544778fafb22p+0, 0x1.12f072493b5afp-54 },
    { 0x1.c67f12e57d14bp+0, 0x1.2884dff483cadp-54 },
    { 0x1.c7ba88988c933p+0, -0x1.e76bbbe255559p-55 },
    { 0x1.c8f6d9406e7b5p+0, 0x1.1acbc48805c44p-56 },
    { 0x1.ca3405751c4dbp+0, -0x1.7f2bed10d08f5p-55 },
    { 0x1.cb720dcef9069p+0, 0x1.503cbd1e949dbp-56 },
    { 0x1.ccb0f2e6d1675p+0, -0x1.d220f86009093p-56 },
    { 0x1.cdf0b555dc3fap+0, -0x1.dd83b53829d72p-55 },
    { 0x1.cf3155b5bab74p+0, -0x1.a08e9b86dff57p-54 },
    { 0x1.d072d4a07897cp+0, -0x1.cbc3743797a9cp-54 },
    { 0x1.d1b532b08c968p+0, 0x1.55636219a36eep-54 },
    { 0x1.d2f87080d89f2p+0, -0x1.d487b719d8578p-54 },
    { 0x1.d43c8eacaa1d6p+0, 0x1.3db53bf5a1614p-54 },
    { 0x1.d5818dcfba487p+0, 0x1.2ed02d75b3707p-55 },
    { 0x1.d6c76e862e6d3p+0, 0x1.fe87a4a8165a0p-58 },
    { 0x1.d80e316c98398p+0, -0x1.11ec18beddfe8p-54 },
    { 0x1.d955d71ff6075p+0, 0x1.a052dbb9af6bep-54 },
    { 0x1.da9e603db3285p+0, 0x1.c2300696db532p-54 },
    { 0x1.dbe7cd63a8315p+0, -0x1.b76f1926b8be4p-54 },
    { 0x1.dd321f301b460p+0, 0x1.2da5778f018c3p-54 },
    { 0x1.de7d5641c0658p+0, -0x1.ca5528e79ba8fp-54 },
    { 0x1.dfc97337b9b5fp+0, -0x1.1a5cd4f184b5cp-54 },
    { 0x1.e11676b197d17p+0, -0x1.2b529bd5c7f44p-56 },
    { 0x1.e264614f5a129p+0, -0x1.7b627817a1496p-54 },
    { 0x1.e3b333b16ee12p+0, -0x1.9f4a431fdc68bp-54 },
    { 0x1.e502ee78b3ff6p+0, 0x1.39e8980a9cc8fp-55 },
    { 0x1.e653924676d76p+0, -0x1.63ff87522b735p-55 },
    { 0x1.e7a51fbc74c83p+0, 0x1.2d522ca0c8de2p-54 },
    { 0x1.e8f7977cdb740p+0, -0x1.1089480b054b1p-54 },
    { 0x1.ea4afa2a490dap+0, -0x1.e9c23179c2893p-54 },
    { 0x1.eb9f4867cca6ep+0, 0x1.4832f2293e4f2p-54 },
    { 0x1.ecf482d8e67f1p+0, -0x1.c93f3b411ad8cp-54 },
    { 0x1.ee4aaa2188510p+0, 0x1.1c68da487568dp-54 },
    { 0x1.efa1bee615a27p+0, 0x1.dc7f486a4b6b0p-54 },
    { 0x1.f0f9c1cb6412ap+0, -0x1.3220065181d45p-54 },
    { 0x1.f252b376bba97p+0, 0x1.3a1a5bf0d8e43p-54 },
    { 0x1.f3ac948dd7274p+0, -0x1.95a5a3ed837dep-56 },
    { 0x1.f50765b6e4540p+0, 0x1.9d3e12dd8a18bp-54 },
    { 0x1.f6632798844f8p+0, 0x1.fa37b3539343ep-54 },
    { 0x1.f7bfdad9cbe14p+0, -0x1.dbb12d006350ap-54 },
    { 0x1.f91d802243c89p+0, -0x1.12ea8a779f689p-57 },
    { 0x1.fa7c1819e90d8p+0, 0x1.74853f3a5931ep-55 },
    { 0x1.fbdba3692d514p+0, -0x1.9677315098eb6p-56 },
    { 0x1.fd3c22b8f71f1p+0, 0x1.2eb74966579e7p-57 },
    { 0x1.fe9d96b2a23d9p+0, 0x1.4a6037442fde3p-56 },
};
// ln 2 / 256 in two parts; the first has 38 bits, so that N times it is
// exact for every N of the arguments we take.
constexpr double kExpStep1 = 0x1.62e42fefa0000p-9;
// The product with N is rounded, which is harmless at this size. N reaches 23637, 15 bits, and
// with the 38 bits of the first part that just fills a double.
constexpr double kExpStep2 = 0x1.cf79abc9e3b3ap-48;
// Only selects N, so its own rounding can at most choose the neighbouring step when the argument
// lies halfway between two; r is computed from the two-part step instead.
constexpr double kExpStepsPerUnit = 0x1.71547652b82fep+8; // 256 / ln 2
// Beyond this the C library takes the argument; below the smaller bound
// the square of the argument could underflow.
constexpr long double kExpLimit = 64.0L;
// An argument this small leaves e^x at 1 to well beyond 64 bits, so there is nothing to gain from
// the table here.
constexpr long double kExpSmallest = 0x1P-70L;

// atan(k/32), k = 0..256.
constexpr Pair kAtanPairs[] = {
    { 0x0.0p+0, 0x0.0p+0 },
    { 0x1.ffd55bba97625p-6, -0x1.5ec431444912cp-60 },
    { 0x1.ff55bb72cfdeap-5, -0x1.c934d86d23f1dp-60 },
    { 0x1.7ee182602f10fp-4, -0x1.cfb654c0c3d98p-58 },
    { 0x1.fd5ba9aac2f6ep-4, -0x1.cd37686760c17p-59 },
    { 0x1.3d6eee8c6626cp-3, 0x1.61a3b0ce9281bp-57 },
    { 0x1.7b97b4bce5b02p-3, 0x1.347b0b4f881cap-58 },
    { 0x1.b90d7529260a2p-3, 0x1.17b10d2e0e5abp-61 },
    { 0x1.f5b75f92c80ddp-3, 0x1.8ab6e3cf7afbdp-57 },
    { 0x1.18bf5a30bf178p-2, 0x1.30ca4748b1bf9p-57 },
    { 0x1.362773707ebccp-2, -0x1.963a544b672d8p-57 },
    { 0x1.530ad9951cd4ap-2, -0x1.2566480884082p-57 },
    { 0x1.6f61941e4def1p-2, -0x1.c63aae6f6e918p-56 },
    { 0x1.8b24d394a1b25p-2, 0x1.b6d0ba3748fa8p-56 },
    { 0x1.a64eec3cc23fdp-2, -0x1.24dec1b50b7ffp-56 },
    { 0x1.c0db4c94ec9f0p-2, -0x1.cc1ce70934c34p-56 },
    { 0x1.dac670561bb4fp-2, 0x1.a2b7f222f65e2p-56 },
    { 0x1.f40dd0b541418p-2, -0x1.a3992dc382a23p-57 },
    { 0x1.0657e94db30d0p-1, -0x1.d5b495f6349e6p-56 },
    { 0x1.1255d9bfbd2a9p-1, -0x1.2bdaee1c0ee35p-58 },
    { 0x1.1e00babdefeb4p-1, -0x1.928df287a668fp-58 },
    { 0x1.2958e59308e31p-1, -0x1.09e73b0c6c087p-56 },
    { 0x1.345f01cce37bbp-1, 0x1.1021137c71102p-55 },
    { 0x1.3f13fb89e96f4p-1, 0x1.ecf8b492644f0p-56 },
    { 0x1.4978fa3269ee1p-1, 0x1.2419a87f2a458p-56 },
    { 0x1.538f57b89061fp-1, -0x1.1bb74abda520cp-55 },
    { 0x1.5d58987169b18p-1, 0x1.0028e4bc5e7cap-57 },
    { 0x1.66d663923e087p-1, -0x1.6ea6febe8bbbap-56 },
    { 0x1.700a7c5784634p-1, -0x1.8c34d25aadef6p-56 },
    { 0x1.78f6bbd5d315ep-1, 0x1.406a089803740p-55 },
    { 0x1.819d0b7158a4dp-1, -0x1.bf76229d3b917p-56 },
    { 0x1.89ff5ff57f1f8p-1, -0x1.55b9a5e177a1bp-55 },
    { 0x1.921fb54442d18p-1, 0x1.1a62633145c07p-55 },
    { 0x1.9a000a935bd8ep-1, 0x1.59411df0dccefp-56 },
    { 0x1.a1a25f2c82506p-1, -0x1.8b4c3611182fcp-57 },
    { 0x1.a908afa5b1d4ap-1, -0x1.5d7be5d5f808bp-56 },
    { 0x1.b034f38649c88p-1, -0x1.be88d6936f833p-55 },
    { 0x1.b7291b4e25bdap-1, -0x1.c49cc26e63660p-56 },
    { 0x1.bde70ed439fe7p-1, -0x1.a2b56372c05efp-56 },
    { 0x1.c470abf2d3d01p-1, 0x1.6a61dbf199479p-56 },
    { 0x1.cac7c57846f9ep-1, 0x1.0dae13ad18a6bp-55 },
    { 0x1.d0ee2253886a6p-1, 0x1.2c9f73793ddedp-55 },
    { 0x1.d6e57cf4f0acap-1, -0x1.763b9456ae66ep-55 },
    { 0x1.dcaf82dc1a6f4p-1, -0x1.f99cb3ddd4790p-55 },
    { 0x1.e24dd44c855d1p-1, 0x1.f7ac612ab33d8p-55 },
    { 0x1.e7c2042350f87p-1, -0x1.0e14d8d5a7dd8p-57 },
    { 0x1.ed0d97c9041c9p-1, -0x1.2629e3b5da490p-58 },
    { 0x1.f232073aeb172p-1, -0x1.5f5b3a2cdfc2cp-55 },
    { 0x1.f730bd281f69bp-1, 0x1.007887af0cbbdp-56 },
    { 0x1.fc0b171ec926cp-1, -0x1.3337369af334fp-58 },
    { 0x1.006132e34d617p+0, 0x1.b343dfa868d93p-54 },
    { 0x1.02abf692f6d0cp+0, -0x1.7e03a29351e05p-54 },
    { 0x1.04e67277a01d7p+0, 0x1.7115496c13eb6p-57 },
    { 0x1.07113c6a93a21p+0, 0x1.c2bc4d3a3e69fp-56 },
    { 0x1.092ce471853ccp+0, 0x1.269f9b3e200c2p-55 },
    { 0x1.0b39f4eca23aep+0, 0x1.25934545c016cp-54 },
    { 0x1.0d38f2c5ba09fp+0, -0x1.bd0dc231bfd70p-54 },
    { 0x1.0f2a5d9fff026p+0, 0x1.e6ac2e9161719p-55 },
    { 0x1.110eb007f39f7p+0, -0x1.12b2ff85e5500p-54 },
    { 0x1.12e65fa32aaedp+0, -0x1.f25b08b14d8d6p-54 },
    { 0x1.14b1dd5f90ce1p+0, -0x1.212d570a63fa2p-56 },
    { 0x1.167195a203265p+0, 0x1.1a5aca105c6aep-54 },
    { 0x1.1825f074030d9p+0, -0x1.9523f0af0d3b5p-58 },
    { 0x1.19cf51b0603ddp+0, -0x1.4b79cf12e503dp-55 },
    { 0x1.1b6e192ebbe44p+0, 0x1.b1b466a88828ep-54 },
    { 0x1.1d02a2edce14fp+0, 0x1.d0a3b2bae2099p-56 },
    { 0x1.1e8d473c5d5cap+0, 0x1.40b5b2505c143p-54 },
    { 0x1.200e5ae0dd61dp+0, 0x1.bed3cdd901e18p-55 },
    { 0x1.21862f3fade36p+0, 0x1.4887628d68748p-54 },
    { 0x1.22f5127ff70b5p+0, 0x1.4a430e2d0a41ep-55 },
    { 0x1.245b4faf23111p+0, -0x1.bcadba0fe318bp-54 },
    { 0x1.25b92ee2f7a49p+0, -0x1.75e638d53460ap-54 },
    { 0x1.270ef55a53a25p+0, -0x1.a66b1af5f84fbp-54 },
    { 0x1.285ce59c97320p+0, -0x1.75b26f6f4d78fp-54 },
    { 0x1.29a33f97bdbeap+0, 0x1.20768f82d028dp-54 },
    { 0x1.2ae240bd32395p+0, -0x1.fd6bc679da199p-54 },
    { 0x1.2c1a241d66dc3p+0, 0x1.82b2d58b6a8e9p-54 },
    { 0x1.2d4b22823a35cp+0, 0x1.cf7b124d9fd08p-56 },
    { 0x1.2e75728833a54p+0, 0x1.16e3ef7326bdap-56 },
    { 0x1.2f9948b6a1b4cp+0, 0x1.22febbf47b080p-55 },
    { 0x1.30b6d796a4da8p+0, 0x1.6254cb03bb199p-54 },
    { 0x1.31ce4fc931347p+0, 0x1.39a6d04c1b60bp-54 },
    { 0x1.32dfe01c11c21p+0, 0x1.cb1af39d75eb5p-54 },
    { 0x1.33ebb59df782bp+0, -0x1.02b3d3b7bf8dcp-54 },
    { 0x1.34f1fbb19eb09p+0, 0x1.80d79b4cf61d5p-55 },
    { 0x1.35f2dc20141bbp+0, -0x1.f41f13d3ea682p-54 },
    { 0x1.36ee7f2a24644p+0, -0x1.2c820975621fbp-54 },
    { 0x1.37e50b98fe91cp+0, 0x1.7c4f65ff85e9ep-54 },
    { 0x1.38d6a6ce13353p+0, -0x1.12c77e8a80f5cp-55 },
    { 0x1.39c374d238f7bp+0, -0x1.0e10bce7c08c4p-57 },
    { 0x1.3aab98641f26bp+0, -0x1.dc349cc175bc7p-55 },
    { 0x1.3b8f3306167a9p+0, -0x1.15725c9547d04p-54 },
    { 0x1.3c6e650b38047p+0, 0x1.6b63b358e746dp-54 },
    { 0x1.3d494da3f1dcap+0, -0x1.39e5cc1bf2c1bp-54 },
    { 0x1.3e200aea00d99p+0, -0x1.4794dda3dc8fbp-54 },
    { 0x1.3ef2b9ebde493p+0, 0x1.0ab7d20ab732ap-54 },
    { 0x1.3fc176b7a8560p+0, -0x1.441a3bd3f1083p-59 },
    { 0x1.408c5c658b763p+0, -0x1.c066d31f57e75p-55 },
    { 0x1.41538521b2f98p+0, 0x1.b0a24edb2ee98p-57 },
    { 0x1.42170a35c681ap+0, 0x1.e5c774907e6dbp-55 },
    { 0x1.42d70411f9ec1p+0, 0x1.2b08db7f10896p-55 },
    { 0x1.43938a55b4f1dp+0, 0x1.1ff9682e290acp-54 },
    { 0x1.444cb3d7d780cp+0, 0x1.84edbdae1963fp-54 },
    { 0x1.450296ae9f949p+0, -0x1.cfd6fc36c6974p-54 },
    { 0x1.45b54837351a0p+0, 0x1.9e4a72eedacc4p-56 },
    { 0x1.4664dd1ce02f9p+0, 0x1.38ecc63a07d2dp-54 },
    { 0x1.4711695fedde2p+0, -0x1.369e22089162cp-55 },
    { 0x1.47bb005c4732dp+0, 0x1.a2f98d0b4820dp-54 },
    { 0x1.4861b4cfbe710p+0, -0x1.567d3d25932d1p-57 },
    { 0x1.490598e015e2ep+0, 0x1.e07def52831b8p-54 },
    { 0x1.49a6be20c3a52p+0, 0x1.61f86cbdae1abp-54 },
    { 0x1.4a453598759c0p+0, -0x1.666bc3f7a196ep-55 },
    { 0x1.4ae10fc6589a5p+0, -0x1.3b03e8a27f555p-54 },
    { 0x1.4b7a5ca7259aap+0, -0x1.ec80f282dc460p-54 },
    { 0x1.4c112bb9f7c63p+0, 0x1.f746650006c33p-57 },
    { 0x1.4ca58c04ede32p+0, 0x1.144de97a969fcp-55 },
    { 0x1.4d378c1999a0dp+0, -0x1.c857a639541c8p-57 },
    { 0x1.4dc73a193f1b4p+0, 0x1.12518d76d3566p-54 },
    { 0x1.4e54a3b8e6cf8p+0, -0x1.546673bfb75f0p-55 },
    { 0x1.4edfd645441e7p+0, -0x1.f67eaeec21278p-54 },
    { 0x1.4f68dea672617p+0, 0x1.934f9f2b0020ep-54 },
    { 0x1.4fefc9638a79fp+0, 0x1.ca0501d485c89p-54 },
    { 0x1.5074a2a612ac3p+0, -0x1.70b6f0046b390p-55 },
    { 0x1.50f7763d4a801p+0, -0x1.d0bda250c54e3p-54 },
    { 0x1.51784fa1544bap+0, -0x1.236e3c857c019p-54 },
    { 0x1.51f739f63df6ap+0, -0x1.34fffe9d872fbp-54 },
    { 0x1.5274400eea72bp+0, -0x1.c8ca264844338p-54 },
    { 0x1.52ef6c6fdd517p+0, -0x1.ef7a6346bb398p-54 },
    { 0x1.5368c951e9cfdp+0, -0x1.96f47948a99f1p-54 },
    { 0x1.53e060a4c69d2p+0, 0x1.07312deeecd86p-55 },
    { 0x1.54563c118794cp+0, 0x1.dcf8852691640p-54 },
    { 0x1.54ca64fcfe91dp+0, 0x1.ba1c07dc09cd7p-57 },
    { 0x1.553ce48a04765p+0, -0x1.fb2a15b01af76p-55 },
    { 0x1.55adc39bab71ap+0, 0x1.e0b202883b14ep-54 },
    { 0x1.561d0ad75b853p+0, -0x1.3c563b0cd09ecp-61 },
    { 0x1.568ac2a6da395p+0, -0x1.e13b753d30c8fp-54 },
    { 0x1.56f6f33a3e6a7p+0, -0x1.df6edd6f1ec3bp-56 },
    { 0x1.5761a489d10a1p+0, 0x1.d8d6ea076ab6dp-54 },
    { 0x1.57cade57dba51p+0, -0x1.8b8666c0ed546p-60 },
    { 0x1.5832a83265771p+0, -0x1.e5ee0997555b0p-54 },
    { 0x1.58990974dfc9bp+0, -0x1.38724877fdf56p-54 },
    { 0x1.58fe0949c2549p+0, 0x1.bb7efe0540a5ep-54 },
    { 0x1.5961aeac184b3p+0, -0x1.ae4b95d52e176p-54 },
    { 0x1.59c40068febcfp+0, 0x1.56a43b404ad1ap-56 },
    { 0x1.5a25052114e60p+0, 0x1.8c2d0c89de218p-56 },
    { 0x1.5a84c349df051p+0, 0x1.5f8f5056ea090p-57 },
    { 0x1.5ae3412f1c467p+0, 0x1.41f255fc8a11ap-54 },
    { 0x1.5b4084f4104c7p+0, 0x1.4733b87571644p-54 },
    { 0x1.5b9c9494c0d73p+0, -0x1.dbb3cb11f72aep-56 },
    { 0x1.5bf775e728086p+0, 0x1.bd210a95d9a41p-55 },
    { 0x1.5c512e9c5bb9fp+0, -0x1.cf8fbd02712bep-54 },
    { 0x1.5ca9c441aa580p+0, -0x1.561a2a8ea6440p-55 },
    { 0x1.5d013c41adabdp+0, 0x1.f82bba194dd5dp-54 },
    { 0x1.5d579be553fddp+0, -0x1.bc01aa66f6ebap-54 },
    { 0x1.5dace854dff1cp+0, 0x1.73f5a5a50fadfp-59 },
    { 0x1.5e012698df7cap+0, -0x1.62814796a56e8p-54 },
    { 0x1.5e545b9b1a4c8p+0, -0x1.b1f8afb3dd31dp-54 },
    { 0x1.5ea68c2777fa6p+0, 0x1.34acc02bc3c23p-55 },
    { 0x1.5ef7bcecde57ap+0, 0x1.c1fc96bde482ap-54 },
    { 0x1.5f47f27e0825fp+0, 0x1.2728f022917e0p-56 },
    { 0x1.5f97315254857p+0, -0x1.31151a43b51cap-55 },
    { 0x1.5fe57dc68f614p+0, 0x1.3c37a1c236031p-56 },
    { 0x1.6032dc1db31f6p+0, -0x1.90a89eba7946cp-55 },
    { 0x1.607f5081a3d5dp+0, -0x1.a811a7da09fbfp-55 },
    { 0x1.60cadf03e444dp+0, -0x1.1cafc7209e76bp-54 },
    { 0x1.61158b9e44d23p+0, 0x1.f90cbdcade192p-56 },
    { 0x1.615f5a338cc04p+0, 0x1.a791fa40522aap-54 },
    { 0x1.61a84e901dd78p+0, 0x1.c63eccbc2713fp-55 },
    { 0x1.61f06c6a92b89p+0, -0x1.487d50bceb1a5p-55 },
    { 0x1.6237b76458096p+0, -0x1.42d0068eade5bp-58 },
    { 0x1.627e330a40ae9p+0, 0x1.2a8b12af9f40bp-58 },
    { 0x1.62c3e2d5153f8p+0, 0x1.b7bb2493fa512p-54 },
    { 0x1.6308ca2a1ee29p+0, 0x1.69afbaa88c2dcp-55 },
    { 0x1.634cec5badbbfp+0, 0x1.b0b47329c758dp-55 },
    { 0x1.63904ca99b192p+0, 0x1.0637e25b5a21fp-57 },
    { 0x1.63d2ee41c77ffp+0, 0x1.192e93309b879p-54 },
    { 0x1.6414d44094c7cp+0, -0x1.c5f60a65c7397p-54 },
    { 0x1.645601b15c609p+0, 0x1.91706169fc2fbp-55 },
    { 0x1.6496798ee1ec5p+0, -0x1.62b32e1c7b9dbp-56 },
    { 0x1.64d63ec3c24a2p+0, 0x1.525f2a557f7e2p-55 },
    { 0x1.6515542adf35bp+0, 0x1.1abca6117c655p-54 },
    { 0x1.6553bc8fc7985p+0, 0x1.9f69d741702cep-59 },
    { 0x1.65917aaf1caa2p+0, -0x1.90c4cafa9df20p-54 },
    { 0x1.65ce9136f3ffcp+0, 0x1.e973e7f6e187ep-54 },
    { 0x1.660b02c736a06p+0, -0x1.acb6afb332a0fp-56 },
    { 0x1.6646d1f1fd3d5p+0, -0x1.08820807a0ba3p-54 },
    { 0x1.6682013be9a64p+0, -0x1.9479fbb399bacp-58 },
    { 0x1.66bc931c7d912p+0, -0x1.f888ca4d5e4e5p-55 },
    { 0x1.66f689fe6ecd7p+0, 0x1.296b3ad3ab6dap-56 },
    { 0x1.672fe83ff8fa0p+0, 0x1.7c4dcbf63f1f9p-54 },
    { 0x1.6768b0332cd22p+0, -0x1.053d6aa6ae0b1p-54 },
    { 0x1.67a0e41e3d274p+0, 0x1.78b1756d61babp-55 },
    { 0x1.67d8863bc99bdp+0, -0x1.9b7bd2e1e8c9cp-54 },
    { 0x1.680f98bb27311p+0, 0x1.f0ae3091800f0p-55 },
    { 0x1.68461dc0a6bc7p+0, -0x1.d5023b5c99699p-54 },
    { 0x1.687c1765d9541p+0, 0x1.544e5146fd536p-55 },
    { 0x1.68b187b9d2c61p+0, -0x1.e65414ed76ae6p-54 },
    { 0x1.68e670c16a28bp+0, -0x1.875f506bf311bp-54 },
    { 0x1.691ad47778958p+0, 0x1.6446b89f76d5bp-54 },
    { 0x1.694eb4cd161d8p+0, 0x1.d18c7e2d0e599p-61 },
    { 0x1.698213a9d5053p+0, -0x1.b9839085189e3p-54 },
    { 0x1.69b4f2ebfb578p+0, -0x1.0adf34c22335ap-55 },
    { 0x1.69e75468badcdp+0, 0x1.f296eed20e524p-55 },
    { 0x1.6a1939ec67832p+0, 0x1.c74a12a58c07bp-54 },
    { 0x1.6a4aa53aac449p+0, -0x1.4371a18cdc2a7p-55 },
    { 0x1.6a7b980ebe982p+0, -0x1.8c904f5492981p-54 },
    { 0x1.6aac141b90791p+0, -0x1.ae605e48c3e5ap-54 },
    { 0x1.6adc1b0c010fbp+0, -0x1.bc3ed2835a2a9p-54 },
    { 0x1.6b0bae830c070p+0, -0x1.7d1ab82ffb70bp-54 },
    { 0x1.6b3ad01bf799bp+0, 0x1.19d92259551dcp-54 },
    { 0x1.6b69816a8160fp+0, -0x1.acc41f3aad1cbp-55 },
    { 0x1.6b97c3fb09ee4p+0, -0x1.b8ab409474170p-58 },
    { 0x1.6bc59952bf3b1p+0, 0x1.977d7c13d209cp-56 },
    { 0x1.6bf302efc5f62p+0, -0x1.c4e1ad2e274d9p-54 },
    { 0x1.6c20024961b81p+0, 0x1.f035f98c5e92dp-54 },
    { 0x1.6c4c98d01c286p+0, -0x1.800236b7c01efp-55 },
    { 0x1.6c78c7edeb195p+0, 0x1.9239ad620ffe2p-54 },
    { 0x1.6ca4910655a53p+0, 0x1.38764aaf13dd2p-54 },
    { 0x1.6ccff57698526p+0, 0x1.495b739d3b0cfp-56 },
    { 0x1.6cfaf695c8473p+0, 0x1.63ca7dd1d3535p-54 },
    { 0x1.6d2595b4f5943p+0, 0x1.6d3e45139467ep-54 },
    { 0x1.6d4fd41f4c9bcp+0, -0x1.214aa8ffe1d81p-56 },
    { 0x1.6d79b31a369dfp+0, -0x1.81895cac911d7p-54 },
    { 0x1.6da333e5796f2p+0, 0x1.28c44fdae0f5ep-54 },
    { 0x1.6dcc57bb565fdp+0, -0x1.29c86447928e7p-54 },
    { 0x1.6df51fd0a85aep+0, -0x1.672d162d48904p-54 },
    { 0x1.6e1d8d5501419p+0, 0x1.cb5ebec61d812p-54 },
    { 0x1.6e45a172c689ep+0, 0x1.0542227b5cd9bp-55 },
    { 0x1.6e6d5d4f4d24bp+0, 0x1.bc3dadd1ee93fp-58 },
    { 0x1.6e94c20af4b20p+0, 0x1.7a0fa624e176cp-56 },
    { 0x1.6ebbd0c142077p+0, 0x1.1366b90f3db0bp-55 },
    { 0x1.6ee28a88f90e7p+0, -0x1.1809fcbb2ab30p-54 },
    { 0x1.6f08f07435fecp+0, -0x1.957a7170df016p-55 },
    { 0x1.6f2f039085fa5p+0, -0x1.d84c40068c380p-54 },
    { 0x1.6f54c4e6ff0e5p+0, -0x1.2c3eb2e5d4742p-54 },
    { 0x1.6f7a357c579e9p+0, 0x1.618fd04b1bc51p-54 },
    { 0x1.6f9f5650fd3efp+0, 0x1.9b070ed3f43e4p-54 },
    { 0x1.6fc428612afefp+0, -0x1.84a157ab7217dp-55 },
    { 0x1.6fe8aca4ff2b9p+0, 0x1.aca07cf67f4ccp-54 },
    { 0x1.700ce410908bbp+0, 0x1.3643a9d54ba83p-55 },
    { 0x1.7030cf9403197p+0, -0x1.cbe1896221608p-56 },
    { 0x1.7054701b9c3dap+0, -0x1.6c641a93b8fb9p-54 },
    { 0x1.7077c68fd68fcp+0, -0x1.0b6cc09dfda37p-55 },
    { 0x1.709ad3d5751e7p+0, -0x1.74ecbe0e7d8e0p-56 },
    { 0x1.70bd98cd96433p+0, 0x1.a965f981024a8p-58 },
    { 0x1.70e01655c6051p+0, -0x1.0692d99cc3ae7p-54 },
    { 0x1.71024d48100cfp+0, -0x1.29dfd27c252d8p-54 },
    { 0x1.71243e7b112ecp+0, -0x1.d480818aeb96dp-55 },
    { 0x1.7145eac2088a4p+0, -0x1.fda5797b32a0bp-54 },
    { 0x1.716752ece8462p+0, -0x1.784a1c1e1dcd5p-59 },
    { 0x1.718877c865e8ap+0, 0x1.668bdc523dcecp-54 },
    { 0x1.71a95a1e0a4fap+0, 0x1.1a77429b0b3b6p-55 },
    { 0x1.71c9fab4414b2p+0, 0x1.ed22abd9c91bcp-54 },
    { 0x1.71ea5a4e68dcfp+0, -0x1.73071af916e0bp-54 },
    { 0x1.720a79ace01eep+0, 0x1.969999e452063p-54 },
    { 0x1.722a598d15d3ap+0, -0x1.5753f60b51200p-54 },
    { 0x1.7249faa996a21p+0, 0x1.a8cc1e7480c68p-54 },
};
// Unlike the parts used in Reduce this is pi/2 cut into two full doubles: it is only added to, not
// multiplied by a count, so no bits have to be kept free.
constexpr double kHalfPiHi = 0x1.921fb54442d18p+0;
constexpr double kHalfPiLo = 0x1.1a62633145c07p-54;
// Atan and Atan2 take arguments between these themselves; the products
// and quotients of their pairs stay far from any over- or underflow.
constexpr long double kAtan2Small = 0x1P-150L;
// With both coordinates inside these bounds their quotient lies between 2^-300 and 2^300, and the
// multiplication by the splitter is far from overflowing as well.
constexpr long double kAtan2Large = 0x1P+150L;

// c times a pair exactly as three doubles, for c = k/32 of at most 9 bits:
// the high half of the pair's first part (26 bits), its low half, and the
// second part (at most 11 bits).
struct ScaledPair {
    // The parts are kept separate and are not normalized. AtanOfQuotient adds the high one to the
    // leading double first and brings in the others after the cancellation.
    double high, middle, low;
};

// Exact only for a factor of few bits and for a pair that comes straight from PairOf, or whose
// second part is as short. For other pairs the products would be rounded and the numerator in
// AtanOfQuotient would lose its last bits.
[[gnu::always_inline]] inline ScaledPair Scaled(double c, const Pair& p)
{
    constexpr double kSplitter = 134217729.0; // 2^27 + 1
    const double t = kSplitter * p.hi;
    // The same split as in PairProduct. A half of 26 bits times the 9 bits of c needs 35 bits at
    // most, so the plain products suffice and no error term has to be computed.
    const double high = t - (t - p.hi);
    return { c * high, c * (p.hi - high), c * p.lo };
}

// atan(n / d), 0 <= n <= 8 d, n and d pairs: atan(k/32) from the table and
// atan((n - c d) / (d + c n)), c = k/32, at most 1/64, from a short series.
[[gnu::always_inline]] inline Pair AtanOfQuotient(const Pair& n, const Pair& d)
{
    // Nearest multiple of 1/32; the quotient is only a guide here and may be rounded. At the upper
    // end, 8, the index is 256, the last row. For n/d = 0.3 it is 10, c = 0.3125, the new quotient
    // is -0.0125 / 1.09375 = -0.01143, and 0.30288 - 0.01143 gives atan 0.3 = 0.29146.
    const int k = static_cast<int>(n.hi / d.hi * 32.0 + 0.5);
    const double c = k / 32.0;
    // Both products are taken before any sum, since n - c d loses its leading bits and only exact
    // products leave a meaningful difference.
    const ScaledPair cd = Scaled(c, d);
    const ScaledPair cn = Scaled(c, n);
    // c d can be smaller or larger than n, so the difference has either sign and the addition must
    // not presume an order.
    const Pair numLead = PairSum(n.hi, -cd.high);
    // After the cancellation the leading part can be smaller than the remaining ones, or zero as
    // for n = d, hence the order-free sum again.
    const Pair num = PairSum(numLead.hi, numLead.lo + (n.lo - (cd.middle + cd.low)));
    const Pair denLead = PairSum(d.hi, cn.high);
    // All leading terms of the denominator are positive or zero, nothing cancels, and the cheaper
    // sum is enough. It is at least d, so the division below is by a nonzero number.
    const Pair den = FastPairSum(denLead.hi, denLead.lo + (d.lo + cn.middle + cn.low));
    // |t| is at most about 1/64, because c is at most 1/64 from n/d and the denominator only makes
    // the quotient smaller.
    const double t = num.hi / den.hi;
    const Pair p = PairProduct(t, den.hi);
    // The part of the quotient that t rounded away, found from the exact remainder in the same way
    // as in Quotient. It is kept as a double because the caller still has a table value to add.
    const double tLo = (((num.hi - p.hi) - p.lo) + num.lo - t * den.lo) / den.hi;
    const double t2 = t * t;
    // atan t - t up to the term in t^13. With |t| at 1/64 the first term left out, t^15/15, is
    // about 2^-94.
    const double series = t * t2
        * (-1.0 / 3 + t2 * (1.0 / 5 + t2 * (-1.0 / 7 + t2 * (1.0 / 9 + t2 * (-1.0 / 11 + t2 * (1.0 / 13))))));
    const Pair& row = kAtanPairs[k];
    // With k = 0 the table value is zero and t leads alone, so small arguments keep their relative
    // precision.
    const Pair lead = PairSum(row.hi, t);
    // The small parts are gathered in one double and the pair is not renormalized; Atan and Atan2
    // pass it on to a single extended addition.
    return { lead.hi, lead.lo + row.lo + tLo + series };
}

} // namespace

// Reduces x to a quadrant and an angle of at most about pi/4, then takes the sine or the cosine of
// that angle with the sign of the quadrant. Zeros, infinities, NaNs and large or tiny arguments go
// to the library, which also settles the sign of a zero and the flags.
long double Sin(long double x)
{
    Reduced r;
    // On this exit Reduce has not filled r, so it must not be read.
    if (!Reduce(x, r))
        return sinl(x);
    const Expansion e = ExpansionOf(r.angle);
    // sin y, cos y, -sin y, -cos y by quadrant; sin(-a) = -sin a.
    if ((r.quadrant & 1) == 0) {
        // Even quadrants use the sine: y itself in quadrant 0, and -sin y in quadrant 2.
        const long double s = ExtendedOf(SinOf(e));
        // Two sign changes cancel. In quadrant 0 a negative angle gives -s; in quadrant 2 a
        // positive one gives -s and a negative one s. For x = -10 the quadrant is 2 and y =
        // -0.57522, so the result is +0.5440.
        return (r.quadrant == 0) != r.negative ? s : -s;
    }
    // The cosine is even, so the sign of the angle plays no part. For x = -2 the count is -1, the
    // quadrant 3 and y = -0.4292, and the result is -cos 0.4292 = -0.9093.
    const long double c = ExtendedOf(CosOf(e));
    return r.quadrant == 1 ? c : -c;
}

// The same reduction as in Sin with the roles a quadrant further on: even quadrants take the
// cosine, odd ones the sine. For x = 10, quadrant 2, it returns -cos 0.57522 = -0.8391.
long double Cos(long double x)
{
    Reduced r;
    if (!Reduce(x, r))
        return cosl(x);
    const Expansion e = ExpansionOf(r.angle);
    // cos y, -sin y, -cos y, sin y by quadrant.
    if ((r.quadrant & 1) == 0) {
        const long double c = ExtendedOf(CosOf(e));
        // The sign of the angle is ignored here because the cosine is even; only the quadrant
        // decides.
        return r.quadrant == 0 ? c : -c;
    }
    const long double s = ExtendedOf(SinOf(e));
    // Quadrant 1 gives -sin y and quadrant 3 sin y, and a negative angle flips either. For x = 2,
    // y = 0.4292 in quadrant 1, and the result is -0.4161.
    return (r.quadrant == 3) != r.negative ? s : -s;
}

// Gives the same values as Sin and Cos for one reduction and one expansion. x is passed by value,
// so either output may be the caller's own variable for the angle.
void SinCos(long double x, long double& sine, long double& cosine)
{
    Reduced r;
    if (!Reduce(x, r)) {
        // The library fills both outputs itself, and the function has to leave here because r is
        // unset.
        sincosl(x, &sine, &cosine);
        return;
    }
    const Expansion e = ExpansionOf(r.angle);
    const long double a = ExtendedOf(SinOf(e));
    // The sign of the angle goes into the sine at once, so the table of quadrants below needs no
    // case for it; the cosine does not depend on it.
    const long double s = r.negative ? -a : a;
    const long double c = ExtendedOf(CosOf(e));
    // Each quadrant turns the point (cos y, sin y) by another 90 degrees. For x = 2 in quadrant 1
    // the sine is cos 0.4292 = 0.9093 and the cosine -sin 0.4292 = -0.4161.
    switch (r.quadrant) {
    case 0:
        sine = s, cosine = c;
        break;
    case 1:
        sine = c, cosine = -s;
        break;
    case 2:
        sine = -s, cosine = -c;
        break;
    // This is quadrant 3: the mask in Reduce leaves only 0 to 3.
    default:
        sine = -c, cosine = s;
        break;
    }
}

// Divides the sine pair by the cosine pair before either is rounded to 64 bits, so that the result
// suffers one final rounding and not three.
long double Tan(long double x)
{
    if (x == 0.0L)
        return x; // the sign of a zero
    Reduced r;
    // Also the way out for arguments close to a multiple of pi/2, where the tangent is near zero
    // or very large and the reduced angle would have lost too many bits.
    if (!Reduce(x, r))
        return tanl(x);
    const Expansion e = ExpansionOf(r.angle);
    // Both with their second parts brought below an ulp of the first, so
    // that the division's remainder keeps its bits.
    const Pair sinPair = SinOf(e);
    // The row, the series and the square are shared with the sine above; only the final
    // combination differs.
    const Pair cosPair = CosOf(e);
    // The second part of SinOf can reach 2^-29, and Quotient subtracts rounded products of it.
    // Left that large, its rounding would spoil the remainder.
    const Pair s = FastPairSum(sinPair.hi, sinPair.lo);
    const Pair c = FastPairSum(cosPair.hi, cosPair.lo);
    // In the odd quadrants tan(y + pi/2) = -cos y / sin y. The sine cannot be zero there, as an
    // odd quadrant implies a reduced angle of at least 2^-10. For x = 2 this gives -0.9093 /
    // 0.4161 = -2.1850.
    const long double t = (r.quadrant & 1) == 0 ? Quotient(s, c) : -Quotient(c, s);
    // The tangent is odd, and so is its negative reciprocal, so one sign change is right for every
    // quadrant.
    return r.negative ? -t : t;
}

// Works on the magnitude, up to 8, and restores the sign at the end. Larger arguments, infinities,
// NaNs, zeros and tiny values go to the library.
long double Atan(long double x)
{
    const long double a = std::fabs(x);
    // As in Reduce the negated test catches a NaN too, since both comparisons are false for it.
    if (!(std::islessequal(a, kAtanLimit)
            && std::isgreaterequal(a, kAtan2Small))) // quiet: a NaN raises nothing
        return atanl(x);
    // With the denominator 1 the general quotient reduces to atan x. The pair of |x| is exact, and
    // its second part has at most 11 bits, as Scaled requires.
    const Pair r = AtanOfQuotient(PairOf(a), { 1.0, 0.0 });
    const long double result = ExtendedOf(r.hi, r.lo);
    // The sign is taken from the argument and applied after the rounding, which makes the function
    // exactly odd.
    return std::signbit(x) ? -result : result;
}

// Handles only points with x positive and both coordinates of moderate size. Points on the axes or
// to the left of the y axis, infinities and NaNs go to the library with the original arguments,
// which need the full rules for signs and for pi.
long double Atan2(long double y, long double x)
{
    // Right of the axis: atan(|y| / x) from the table up to 8, and
    // pi/2 - atan(x / |y|) beyond. Every comparison quiet.
    const long double b = std::fabs(y);
    // x is compared with its sign and y by magnitude. A zero or negative x fails the first
    // comparison, and a NaN in either place fails its own.
    if (!(std::isgreaterequal(x, kAtan2Small) && std::islessequal(x, kAtan2Large)
            && std::isgreaterequal(b, kAtan2Small) && std::islessequal(b, kAtan2Large)))
        return atan2l(y, x);
    // Both conversions are exact, and the division is left to AtanOfQuotient: a quotient rounded
    // here would bring its error into the result.
    const Pair n = PairOf(b);
    const Pair d = PairOf(x);
    long double result;
    // Multiplying by 8 only changes the exponent, so the comparison is exact and the quotient
    // passed on does not exceed the last row of the table.
    if (b <= kAtanLimit * x) {
        const Pair r = AtanOfQuotient(n, d);
        result = ExtendedOf(r.hi, r.lo);
    } else {
        // The arguments change places, so the quotient is below 1/8 and uses only the first rows.
        // For y = 10 and x = 1 it is atan 0.1 = 0.09967, and pi/2 minus that gives 1.47113.
        const Pair r = AtanOfQuotient(d, n);
        // r.hi is at most about 1/8, so the leading part stays near pi/2, and the rounding error
        // of the subtraction is kept for the next line.
        const Pair lead = PairSum(kHalfPiHi, -r.hi);
        // The second part of pi/2 is about as large as the rounding error it joins; without it the
        // result would be good to 53 bits only.
        result = ExtendedOf(lead.hi, (lead.lo + kHalfPiLo) - r.lo);
    }
    // The function is odd in y, so the sign goes on last. For x > 0 there is no further case to
    // tell apart.
    return std::signbit(y) ? -result : result;
}

// Writes e^x as a power of two, a table value and e^r. For x = 1, N is 369, which is 256 + 113,
// and r is 0.000893: the result is 2 times 2^(113/256) times e^0.000893 = 2.71828.
long double Exp(long double x)
{
    const long double a = std::fabs(x);
    // The negated form includes the NaN, as in the other functions. Overflow, underflow and
    // infinities lie beyond the limit and are the library's.
    if (!(std::islessequal(a, kExpLimit) && std::isgreaterequal(a, kExpSmallest)))
        return expl(x);
    const Pair xx = PairOf(x);
    // Rounds to the nearest integer through the shift, as in Reduce. The largest count, for an
    // argument of 64, is 23637, far inside the range where the shift is exact.
    const double count = (xx.hi * kExpStepsPerUnit + kDoubleRoundingShift) - kDoubleRoundingShift;
    // Both the table index and the power of two are taken from this integer by bit operations,
    // which round towards minus infinity. For x = -1 it is -369, giving row 143 and the power
    // 2^-2, since -2 + 143/256 = -369/256.
    const int n = static_cast<int>(count);
    // x - N ln 2 / 256: the first difference is exact, as x and N times the
    // first part lie within a factor of two of each other.
    const double first = xx.hi - count * kExpStep1;
    // The low part of x and the rounded second product meet in one double before the exact sum.
    // With N = 0 both products are zero and r is x itself.
    const Pair r = PairSum(first, xx.lo - count * kExpStep2);
    // The square is exact because r^2/2 is large enough for its rounding to matter. In the series
    // that follows, the powers from the third to the sixth use its first part only; the first one
    // left out, r^7/5040, is below 2^-78.
    const Pair square = PairProduct(r.hi, r.hi);
    // e^r - 1 = r.hi + rest
    const double rest = r.lo + 0.5 * square.hi
        + (0.5 * square.lo + r.hi * r.lo
            + r.hi * square.hi * (1.0 / 6 + r.hi * (1.0 / 24 + r.hi * (1.0 / 120 + r.hi * (1.0 / 720)))));
    // The mask gives the row 0..255 for negative N as well, matching the shift that forms the
    // power.
    const Pair& row = kExpTable[n & 255];
    // The product of the table value and r is the largest correction, up to about 1/370, so it is
    // kept as an exact pair.
    const Pair lead = PairProduct(row.hi, r.hi);
    // The table values are at least 1 and the product is well below that, so the required order
    // holds.
    const Pair sum = FastPairSum(row.hi, lead.hi);
    // Second parts and the small terms together. The second part of the table value is multiplied
    // by 1 + r only, since the higher terms of e^r would vanish at its size.
    const double lo = sum.lo + lead.lo + row.hi * rest + row.lo * (1.0 + r.hi);
    // 2^(N div 256) exactly, as a double built from its bits.
    const double power = std::bit_cast<double>(static_cast<std::uint64_t>(1023 + (n >> 8)) << 52);
    // The rounding to 64 bits happens in the addition, and the multiplication only changes the
    // exponent. N div 256 lies between -93 and 92, so the biased exponent of the power stays
    // between 930 and 1115, inside the normal doubles.
    return ExtendedOf(sum.hi, lo) * power;
}

// Takes the number apart by its bits and adds three logarithms: that of the power of two, that of
// the table point and that of the small ratio left over. For a zero of either sign the square is
// +0 and the division returns minus infinity.
long double Log(long double x)
{
    ExtendedBits bits;
    static_assert(sizeof(x) >= sizeof(bits.significand) + sizeof(bits.signAndExponent));
    // The copies rely on the x87 layout: eight bytes of significand first, then two bytes with the
    // sign and the exponent. Copying by memcpy avoids reading the object through a pointer of
    // another type.
    std::memcpy(&bits.significand, &x, sizeof(bits.significand));
    std::memcpy(&bits.signAndExponent, reinterpret_cast<const char*>(&x) + sizeof(bits.significand),
        sizeof(bits.signAndExponent));
    // Zero and negative numbers fail here, with the flags glibc raises
    // (division by zero; invalid): mingw-w64's logl raises none.
    if (x == 0.0L)
        return -1.0L / (x * x);
    // For a finite negative number this is 0 / 0, which gives a NaN and raises the invalid flag;
    // for minus infinity the subtraction already does so.
    if (std::isless(x, 0.0L)) // a quiet comparison: a NaN raises nothing
        return (x - x) / (x - x);
    // Positive, normal and finite: sign 0, exponent neither 0 nor all ones,
    // the explicit leading bit set. Everything else to the C library.
    if (bits.signAndExponent == 0 || bits.signAndExponent >= 0x7FFF || (bits.significand >> 63) == 0)
        return logl(x);
    // Only here is the exponent field known to belong to a normal number. The sign needs no
    // masking, as a set sign bit has failed the test against 0x7FFF.
    int e = static_cast<int>(bits.signAndExponent) - kExponentBias;
    // The shift by 54 keeps ten bits, and adding one and halving rounds them to nine. For x = 3
    // the significand stands for 1.5, the ten bits are 768, and k = 384 - 256 = 128, so c = 1.5.
    // The value 256 arises when m rounds up to 2.
    const int k = static_cast<int>(((bits.significand >> 54) + 1) >> 1) - 256; // 0..256
    const LogRow& row = kLogTable[k];
    // For x = 3, e rises from 1 to 2 and the row holds -ln(4/3) = -0.28768, so 1.38629 - 0.28768 =
    // 1.09861. For x = 0.9999, e rises from -1 to 0 and the row is zero; otherwise -0.69315 and
    // +0.69305 would cancel and take the precision with them.
    if (k >= kLogShift)
        ++e;
    // m = high + low, 32 bits each, so that either times 1/c is exact.
    const double high = static_cast<double>(static_cast<std::int64_t>(bits.significand >> 32)) * 0x1p-31;
    const double low
        = static_cast<double>(static_cast<std::int64_t>(bits.significand & 0xFFFFFFFFu)) * 0x1p-63;
    // The first operand is exact because the product is close to 1. It can come out as zero or
    // smaller than the second when m lies near the table point, so the order-free sum is needed.
    const Pair r = PairSum(high * row.inverse - 1.0, low * row.inverse); // both exact
    const double h = r.hi;
    // h^2/2 reaches about 2^-19, too large to be rounded away unnoticed when the result is small;
    // both parts of the square are used below.
    const Pair square = PairProduct(h, h);
    // The terms of ln(1 + h) from h^3/3 to -h^8/8. With |h| at 2^-9 the first one left out, h^9/9,
    // is about 2^-84.
    const double series = h * square.hi
        * (1.0 / 3 + h * (-0.25 + h * (1.0 / 5 + h * (-1.0 / 6 + h * (1.0 / 7 + h * -0.125)))));
    // |h| is far below 2, so h is at least as large as h^2/2 and the fast sum is exact.
    const Pair lead = FastPairSum(h, -0.5 * square.hi); // ln(1 + r) = lead + r.lo - r.hi r.lo - ...
    // The exponent has at most 15 bits, so it converts exactly, and so does its product with the
    // 38-bit part of ln 2.
    const double exponent = e;
    // The two terms can differ in sign, and either can be zero, so no order may be presumed. The
    // error of the sum goes into lo.
    const Pair table = PairSum(exponent * kLn2Hi, row.hi);
    // Near x = 1 the table sum is zero and the series leads; elsewhere it is the other way round.
    // For x = 1 itself every term is zero, and so is the result.
    const Pair sum = PairSum(table.hi, lead.hi);
    // Collects the rounding errors of the sums, the second parts of the constants and the series.
    // The term -h r.lo is the first-order effect of the low part of r, which otherwise enters only
    // linearly.
    const double lo = sum.lo + table.lo + (row.lo + exponent * kLn2Lo) + lead.lo
        + (r.lo - h * r.lo - 0.5 * square.lo + series);
    return ExtendedOf(sum.hi, lo);
}

#else // another long double format: the C library throughout

// Plain forwarding from here on. Only one of the two branches is compiled, so a change to a
// signature or a new function has to be made in both; the ranges, the flags and the last bit of
// the results are the library's.
long double Sin(long double x)
{
    return sinl(x);
}

long double Cos(long double x)
{
    return cosl(x);
}

void SinCos(long double x, long double& sine, long double& cosine)
{
    // The library writes through pointers, so the references are passed as addresses; both outputs
    // are set by this one call.
    sincosl(x, &sine, &cosine);
}

long double Tan(long double x)
{
    return tanl(x);
}

long double Atan(long double x)
{
    return atanl(x);
}

long double Atan2(long double y, long double x)
{
    // The order of the arguments, y before x, is that of the library function and of the first
    // branch.
    return atan2l(y, x);
}

long double Exp(long double x)
{
    return expl(x);
}

// There is no separate handling of zeros and negative numbers here: the value and the flags that
// logl gives for them pass through to the caller.
long double Log(long double x)
{
    return logl(x);
}

#endif

} // namespace prevod::xmath
