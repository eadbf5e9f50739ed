#include "core/geo/xmath.h"

#include <cfloat>
#include <cmath>

namespace prevod::xmath {

#if LDBL_MANT_DIG == 64

namespace {

// A value carried as an unevaluated sum hi + lo, |lo| at most half an ulp of hi.
struct Twofold {
    long double hi;
    long double lo;
};

// a + b exactly, for any a and b.
Twofold TwoSum(long double a, long double b)
{
    const long double sum = a + b;
    const long double bPart = sum - a;
    const long double aPart = sum - bPart;
    return { sum, (a - aPart) + (b - bPart) };
}

// a + b exactly, when |a| >= |b| or a is zero.
Twofold FastTwoSum(long double a, long double b)
{
    const long double sum = a + b;
    return { sum, b - (sum - a) };
}

// a * b exactly (Dekker): each factor is cut into two halves of 32 bits.
Twofold TwoProduct(long double a, long double b)
{
    constexpr long double kSplitter = 4294967297.0L; // 2^32 + 1
    const long double ta = kSplitter * a;
    const long double aHigh = ta - (ta - a);
    const long double aLow = a - aHigh;
    const long double tb = kSplitter * b;
    const long double bHigh = tb - (tb - b);
    const long double bLow = b - bHigh;
    const long double product = a * b;
    const long double error = ((aHigh * bHigh - product) + aHigh * bLow + aLow * bHigh) + aLow * bLow;
    return { product, error };
}

// pi/2 in three parts; the first two have 32 significant bits, so that n
// times either is exact for every quadrant count n we reduce by.
constexpr long double kHalfPi1 = 0xC90FDAA200000000P-63L;
constexpr long double kHalfPi2 = 0x85A308D300000000P-97L;
constexpr long double kHalfPi3 = 0x98CC51701B839A25P-132L;
constexpr long double kTwoOverPi = 0xA2F9836E4E44152AP-64L;
constexpr long double kQuarterPi = 0xC90FDAA22168C235P-64L;
// Beyond this the C library reduces: far more than any angle of the
// transformations, and little enough for the three parts to stay exact.
constexpr long double kReducedLimit = 64.0L;
constexpr long double kRoundingShift = 0xC000000000000000P+0L;
// A reduced angle this small has lost too many bits to cancellation.
constexpr long double kSmallestReduced = 0x1P-10L;

// sin(k/64) and cos(k/64), k = 0..51, each as the extended value and what
// it leaves.
struct SinCosRow {
    long double sinHi, sinLo, cosHi, cosLo;
};
constexpr SinCosRow kTable[] = {
    { 0x0p+0L, 0x0p+0L, 0x8000000000000000P-63L, 0x0p+0L },
    { 0xFFFD55577776A76BP-70L, -0xB639A9F077611ACFP-135L, 0xFFF8000AAAA4FA51P-64L, 0x8A280E97BCD59C8AP-129L },
    { 0xFFF5557777437465P-69L, 0xFE41376D47919579P-134L, 0xFFE000AAA93E9589P-64L, 0xAEDB49D92928DF73P-129L },
    { 0xBFEE008197DD454DP-68L, -0xDEFA374CBCCEE2A3P-134L, 0xFFB8035FEFCCF675P-64L,
        -0xED58192357AF9F27P-130L },
    { 0xFFD557776A76D5A6P-68L, -0xB6993425B4AD4D41P-134L, 0xFF800AAA4FA69A65P-64L, 0xE1EE6509BC42B71FP-133L },
    { 0x9FD658968BAAD4DCP-67L, -0xC8A94CA345B0E6DFP-133L, 0xFF381A094F7B771AP-64L, 0xBCC83690697C0C57P-133L },
    { 0xBFB808192A8720D8P-67L, -0xF4B9FFEBF97BFE07P-134L, 0xFEE035FBF35CDA63P-64L, 0x815A9AFC6DACA37FP-130L },
    { 0xDF8DBC2B41C8EBD2P-67L, 0xC20EF52663E52B02P-133L, 0xFE78640074CD88F5P-64L, 0xF5E1B461AB08D957P-131L },
    { 0xFF5577743771AE50P-67L, 0xD350CE43F13F0B4BP-133L, 0xFE00AA93EADE9B6DP-64L, 0xF35094EFB78C672BP-131L },
    { 0x8F869EBD7E757522P-66L, 0xD5ECD12CB6945E90P-134L, 0xFD791131E25E97ABP-64L, 0xA98F662EC4BA5983P-129L },
    { 0x9F598962EB365A90P-66L, -0xA665264D1BC1535EP-131L, 0xFCE1A053E621438BP-64L, 0xDAC18EDD188B7E15P-129L },
    { 0xAF227E7D09379521P-66L, 0xEF3E701D928A4A96P-131L, 0xFC3A6170F767AC73P-64L, 0xBAC7B3353A873C3BP-129L },
    { 0xBEE0817DD795A8ADP-66L, 0xB50E23C97C2B12C4P-131L, 0xFB835EFCF670DD2DP-64L, -0xC80C36DCB408AF61P-131L },
    { 0xCE9296867618919CP-66L, 0x87B016226FA7D28AP-131L, 0xFABCA467FB3CB8F2P-64L, -0xBE583F89C5731487P-130L },
    { 0xDE37C276E30CCB38P-66L, 0xD2B53D865582E452P-132L, 0xF9E63E1D9E8B6F6FP-64L, 0xB8A5AEB96D7B6704P-130L },
    { 0xEDCF0AFDAD2E7D9AP-66L, 0xEF9499C81F0D9651P-132L, 0xF90039843324F9B9P-64L, 0x8082D833096D97DAP-129L },
    { 0xFD5776A798ABB5D4P-66L, 0x9DEBDC7351E8B1AFP-131L, 0xF80AA4FBEF750BA8P-64L, -0xF859868D40D60EB8P-129L },
    { 0x866806779B21ACC1P-65L, -0xC28324F8AD1EEEB9P-130L, 0xF7058FDE0788DFC8P-64L, 0xB71FD10F13C9E84AP-133L },
    { 0x8E1BEB2635C3B28CP-65L, 0xEDFC1B9FE8FFC637P-133L, 0xF5F10A7BB77D3DFAP-64L, 0xC1DA8B5784278328P-132L },
    { 0x95C6EE21F5A4F915P-65L, 0xA7133E5B00D466E7P-130L, 0xF4CD261D3E6C15BBP-64L, 0xDA721D618C34AB00P-130L },
    { 0x9D6894BB4E9EC004P-65L, 0xF554121E0E69C511P-133L, 0xF399F500C9E9FD38P-64L, -0xA2CD51B384A8EF12P-129L },
    { 0xA50064D879E90304P-65L, 0xEE9AEC23AB20B082P-130L, 0xF2578A595224DD2EP-64L, 0xD7F45D65F3398CEAP-129L },
    { 0xAC8DE4FD17ACB97CP-65L, 0xE97587FC195C8A44P-130L, 0xF105FA4D66B607A6P-64L, 0xFA89C084E4A40887P-129L },
    { 0xB4109C51C6BFB44FP-65L, -0x9202444AACE28B31P-132L, 0xEFA559F5EC3AEC3AP-64L, 0x9D6066324F145A84P-129L },
    { 0xBB8812ABB2109E91P-65L, 0xA519D68926379761P-130L, 0xEE35BF5CCAC89053P-64L, -0xC9B889232CB16E07P-130L },
    { 0xC2F3D094134A4B15P-65L, -0xFC592814C7F06B68P-130L, 0xECB7417B8D4EE3FFP-64L,
        -0xF21516FE3156DC38P-130L },
    { 0xCA535F4FAA36252CP-65L, 0xC7B065F02A102847P-130L, 0xEB29F839F201FD14P-64L, -0x8D90D2FB0DD2B0E2P-129L },
    { 0xD1A648E628664F2EP-65L, 0xEF1C4AF313337712P-130L, 0xE98DFC6C6BE031E6P-64L, 0xDD3089CBDD18A75BP-132L },
    { 0xD8EC182990B0B4A4P-65L, -0x90B2E67D464EB54EP-130L, 0xE7E367D2956CFB17P-64L,
        -0x92ABDC357CC65FF5P-129L },
    { 0xE02458BD8A05191AP-65L, -0xCC540B02CBF333C8P-136L, 0xE62A551594B970A7P-64L, 0xE162BA83A981C908P-129L },
    { 0xE74E971EA528F6D0P-65L, 0xDD7B494759FD810CP-131L, 0xE462DFC670D421ABP-64L, 0xF468564048A3C51BP-130L },
    { 0xEE6A60A994E4D21BP-65L, -0xCE47A38099865318P-130L, 0xE28D245C58BAEF72P-64L, 0x89788CAAF000F10EP-130L },
    { 0xF57743A2582F7F44P-65L, -0x9B43C9B027C8499AP-130L, 0xE0A94032DBEA7CEEP-64L,
        -0x8444C4BA0A0A4CF5P-129L },
    { 0xFC74CF3B55E4B8CFP-65L, -0xD5EA1A5FEB97B4DFP-131L, 0xDEB7518814A7A932P-64L,
        -0x8866EE7DEC657C76P-129L },
    { 0x81B149CE34CAA5A5P-64L, -0xCD78397B01594AACP-131L, 0xDCB7777AC4207051P-64L, 0xD1E63C7D6F019D39P-129L },
    { 0x852010F4F0800521P-64L, 0xDE2F6375851D4F42P-130L, 0xDAA9D20860827064P-64L, -0x86B8FD85EA859B34P-134L },
    { 0x88868625B4E1DBB2P-64L, 0xC4CC404CC08949C8P-130L, 0xD88E820B1526311EP-64L, -0xAA78410FCF9596B2P-130L },
    { 0x8BE472F9776D809BP-64L, -0xD477E8EDBC29C299P-132L, 0xD665A937B4EF2B1FP-64L, 0xDAA375ADB3114883P-129L },
    { 0x8F39A191B2BA6123P-64L, -0xB80B617C54B80058P-129L, 0xD42F6A1B9F0168CEP-64L,
        -0xFCE3D09C3726CFB2P-132L },
    { 0x9285DC9BC45DD9EAP-64L, 0xF40915EF33967106P-130L, 0xD1EBE81A95EE752EP-64L, 0x9144D79A65ADD246P-129L },
    { 0x95C8EF544210EC0CP-64L, -0xDC76C85AABEC2F5DP-129L, 0xCF9B476C897C25C6P-64L,
        -0x80315E45819EE2A1P-129L },
    { 0x9902A58A45E27BEDP-64L, 0xD0825684D6CEBDAAP-129L, 0xCD3DAD1B5328A2E4P-64L, 0xB3F327E9EA211034P-129L },
    { 0x9C32CBA2B14156EFP-64L, 0xA4AD89F0AF32394DP-133L, 0xCAD33F00658FE5E8P-64L, 0x812EF03CE99A839BP-130L },
    { 0x9F592E9B66A9CF90P-64L, 0xD478F54782033309P-129L, 0xC85C23C26ED7B6F0P-64L, 0xA77AA3623C94B411P-131L },
    { 0xA2759C0E79C35582P-64L, 0xA4F8656ABEA80B83P-129L, 0xC5D882D2EE48030CP-64L, 0xF80FA51D303C6901P-129L },
    { 0xA587E23555BB0808P-64L, 0xDA05738CC59BA526P-129L, 0xC348846BBD363134P-64L, -0xE003A802C45D8FCCP-129L },
    { 0xA88FCFEBD9A8DD48P-64L, -0xE861C48830EDE337P-131L, 0xC0AC518C8B6AE711P-64L,
        -0x8B90B8228DE69D4AP-129L },
    { 0xAB8D34B36ACD9872P-64L, 0x8769A1F632EBF1D7P-131L, 0xBE0413F84F2A771CP-64L, 0xC2928D51197E9B44P-129L },
    { 0xAE7FE0B5FC786B2EP-64L, -0xD323C52A1D7EB6EFP-129L, 0xBB4FF632A908F73FP-64L,
        -0xFAB9F18D1899B12CP-130L },
    { 0xB167A4C90D63C424P-64L, 0x99EA9276F98477A8P-129L, 0xB890237D3BB3C285P-64L, -0x93D6BF58DFD280BEP-129L },
    { 0xB44452709A597529P-64L, 0xB226ECA8694B3A22P-133L, 0xB5C4C7D4F7DAE916P-64L, -0xA70F266169CB6CE6P-129L },
    { 0xB715BBE205EF06F2P-64L, -0xE530AFF5AA62DDB6P-129L, 0xB2EE0FEF5C65CF9AP-64L, 0xF92E3320E22D00ECP-132L },
};
constexpr long double kTableStep = 64.0L;

// Taylor coefficients of sin and cos to the ninth and eighth powers: enough
// for |l| <= 1/128 to well below an ulp of the result.
constexpr long double kSin3 = -1.0L / 6;
constexpr long double kSin5 = 1.0L / 120;
constexpr long double kSin7 = -1.0L / 5040;
constexpr long double kSin9 = 1.0L / 362880;
constexpr long double kCos4 = 1.0L / 24;
constexpr long double kCos6 = -1.0L / 720;
constexpr long double kCos8 = 1.0L / 40320;

// The series in l = a - k/64 of sin(a + aa) and cos(a + aa), 0 <= a <= pi/4
// (a little more is fine), |aa| at most half an ulp of a; sin(h + l) and
// cos(h + l) then come from the table's h = k/64, every term below the
// table's own values carried in the low part.
struct Series {
    const SinCosRow* row;
    long double l;
    long double sinRest; // sin(l + aa) - l
    long double cosRest; // cos(l + aa) - 1
};

[[gnu::always_inline]] inline Series SeriesOf(long double a, long double aa)
{
    // Through double: a long double to int conversion switches the x87
    // rounding mode twice, which costs more than the kernel.
    const int k = static_cast<int>(static_cast<double>(a * kTableStep) + 0.5);
    const long double l = a - static_cast<long double>(k) / kTableStep; // exact
    const long double l2 = l * l;
    return { &kTable[k], l, aa + l * l2 * (kSin3 + l2 * (kSin5 + l2 * (kSin7 + l2 * kSin9))),
        l2 * (-0.5L + l2 * (kCos4 + l2 * (kCos6 + l2 * kCos8))) - l * aa };
}

[[gnu::always_inline]] inline Twofold SinOf(const Series& s)
{
    const SinCosRow& row = *s.row;
    const Twofold cosL = TwoProduct(row.cosHi, s.l);
    const Twofold lead = TwoSum(row.sinHi, cosL.hi);
    const long double small
        = lead.lo + cosL.lo + row.sinLo + row.cosLo * s.l + row.cosHi * s.sinRest + row.sinHi * s.cosRest;
    return FastTwoSum(lead.hi, small);
}

[[gnu::always_inline]] inline Twofold CosOf(const Series& s)
{
    const SinCosRow& row = *s.row;
    const Twofold sinL = TwoProduct(row.sinHi, s.l);
    const Twofold lead = TwoSum(row.cosHi, -sinL.hi);
    const long double small
        = lead.lo - sinL.lo + row.cosLo - row.sinLo * s.l - row.sinHi * s.sinRest + row.cosHi * s.cosRest;
    return FastTwoSum(lead.hi, small);
}

// x = n pi/2 + y, |y| <= pi/4 (a little more is fine), y = +-(a + aa).
struct Reduced {
    int quadrant; // n mod 4
    bool negative; // y < 0
    Series series; // of a + aa
};

// False where the C library should take the argument: beyond the limit, a
// NaN, or an angle that lies too close to a multiple of pi/2.
[[gnu::always_inline]] inline bool Reduce(long double x, Reduced& out)
{
    if (!(std::fabs(x) <= kReducedLimit))
        return false;
    long double y = x;
    long double yy = 0.0L;
    int n = 0;
    if (std::fabs(x) > kQuarterPi) {
        // Nearest integer by the addition and subtraction of 1.5 * 2^63.
        const long double count = (x * kTwoOverPi + kRoundingShift) - kRoundingShift;
        const long double first = x - count * kHalfPi1; // exact
        const Twofold second = FastTwoSum(first, -(count * kHalfPi2));
        const long double tail = second.lo - count * kHalfPi3;
        const Twofold reduced = FastTwoSum(second.hi, tail);
        y = reduced.hi;
        yy = reduced.lo;
        n = static_cast<int>(static_cast<double>(count));
        if (std::fabs(y) < kSmallestReduced)
            return false;
    }
    out.quadrant = n & 3;
    out.negative = std::signbit(y);
    out.series = out.negative ? SeriesOf(-y, -yy) : SeriesOf(y, yy);
    return true;
}

// sin y and cos y of a reduction.
Twofold SinOfReduced(const Reduced& r)
{
    Twofold s = SinOf(r.series);
    if (r.negative)
        s = { -s.hi, -s.lo };
    return s;
}

// num / den of two twofold values, rounded once at the end.
long double Divide(const Twofold& num, const Twofold& den)
{
    const long double q = num.hi / den.hi;
    const Twofold p = TwoProduct(q, den.hi);
    const long double remainder = ((num.hi - p.hi) - p.lo + num.lo) - q * den.lo;
    return q + remainder / den.hi;
}

} // namespace

long double Sin(long double x)
{
    Reduced r;
    if (!Reduce(x, r))
        return sinl(x);
    // sin y, cos y, -sin y, -cos y by quadrant; sin(-a) = -sin a.
    if ((r.quadrant & 1) == 0) {
        const long double s = SinOf(r.series).hi;
        return (r.quadrant == 0) != r.negative ? s : -s;
    }
    const long double c = CosOf(r.series).hi;
    return r.quadrant == 1 ? c : -c;
}

long double Cos(long double x)
{
    Reduced r;
    if (!Reduce(x, r))
        return cosl(x);
    // cos y, -sin y, -cos y, sin y by quadrant.
    if ((r.quadrant & 1) == 0) {
        const long double c = CosOf(r.series).hi;
        return r.quadrant == 0 ? c : -c;
    }
    const long double s = SinOf(r.series).hi;
    return (r.quadrant == 3) != r.negative ? s : -s;
}

void SinCos(long double x, long double& sine, long double& cosine)
{
    Reduced r;
    if (!Reduce(x, r)) {
        sincosl(x, &sine, &cosine);
        return;
    }
    const long double s = SinOfReduced(r).hi;
    const long double c = CosOf(r.series).hi;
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
    default:
        sine = -c, cosine = s;
        break;
    }
}

long double Tan(long double x)
{
    if (x == 0.0L)
        return x; // the sign of a zero, which the division's correction drops
    Reduced r;
    if (!Reduce(x, r))
        return tanl(x);
    const Twofold s = SinOfReduced(r);
    const Twofold c = CosOf(r.series);
    if ((r.quadrant & 1) == 0)
        return Divide(s, c);
    return -Divide(c, s);
}

#else // another long double format: the C library throughout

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
    sincosl(x, &sine, &cosine);
}

long double Tan(long double x)
{
    return tanl(x);
}

#endif

long double Atan(long double x)
{
    return atanl(x);
}

long double Atan2(long double y, long double x)
{
    return atan2l(y, x);
}

long double Exp(long double x)
{
    return expl(x);
}

long double Log(long double x)
{
    return logl(x);
}

} // namespace prevod::xmath
