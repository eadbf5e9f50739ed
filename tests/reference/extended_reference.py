#!/usr/bin/env python3
"""Independent reference for the stored fields of one forward and one inverse
transformation, for the test that guards the extended-precision arithmetic.

Every operation is carried out with a 64-bit significand, rounded to nearest
(mpmath at 64 bits of precision), exactly in the order the transformations
evaluate it; a value is rounded to a double (53 bits) where it is stored in a
field, and later steps read that double. The elementary functions here are
correctly rounded to 64 bits; the C library's x87 functions are within an
ulp of that, which shows in a stored double only when a value lies within an
ulp (of 64 bits) of a halfway point between two doubles.

Prints the fields as `prevod-cli --fields` writes them (%.17g).

    python3 tests/reference/extended_reference.py
"""
import mpmath
from mpmath import mpf

mpmath.mp.prec = 64


def D(x):
    """Store into a double field."""
    return mpf(float(mpmath.mpf(x)))  # mpf -> float rounds to nearest even


def L(text):
    """A long double literal."""
    return mpf(text)


# Each arithmetic step rounds to the 64-bit context precision by itself.
def sin(x): return mpmath.sin(x)
def cos(x): return mpmath.cos(x)
def tan(x): return mpmath.tan(x)
def atan(x): return mpmath.atan(x)
def atan2(y, x): return mpmath.atan2(y, x)
def sqrt(x): return mpmath.sqrt(x)
def exp(x): return mpmath.exp(x)
def log(x): return mpmath.log(x)
def trunc(x): return mpf(int(x))
def rint(x): return mpmath.nint(x)  # nearest, ties to even


def arcsin(x): return atan2(x, sqrt(1 - x * x))
def power(b, x): return exp(x * log(b))


PI = +mpmath.pi  # rounded to 64 bits
DEG = PI / 180
RAD = 180 / PI
def rad(d): return d * DEG
def deg(r): return r * RAD


WGS = (L('6378137'), L('0.0066943800229'), L('0.9933056199771'))
BES = (L('6377397.15508'), L('0.0066743722306'), L('0.9933256277694'))
TX, TY, TZ = L('-570.8285'), L('-85.6769'), L('-462.842')
S = L('0.999996437496281')
A, B, C = L('2.55065325768538e-5'), L('7.692538678165e-6'), L('2.4232927036579e-5')
INV = [[L('1.0000000005872347528'), L('-0.000025506346164125285966'), L('0.000007693156776107891023')],
       [L('0.000025506718989582314034'), L('1.0000000000591751513'), L('-0.000024232730826590606676')],
       [L('-0.0000076919205802221089761'), L('0.000024233123246567393324'), L('1.0000000006505832041')]]
DET = L('1.0000000012969931082')
ALPHA = L('1.000597498372')
K = L('1.0034191641473068312')
N = L('0.9799247046208')
INVN = L('1.020486569309392508')
RHO0 = L('1298039.0046')
UK = L('59.711860247222222225')
FERRO = L('17.666666666666666666666666666666667')
E = sqrt(BES[1])
HALFE = E / 2
S0 = arcsin(N)
Q45 = L('45')


def normal(ell, phi):
    s = sin(phi)
    return ell[0] / sqrt(1 - ell[1] * (s * s))


def tanq(x): return tan(rad(Q45) + x / 2)


def iterate(f, ell, X, Y, Z):
    p = sqrt(X * X + Y * Y)
    f['LatitudeStep0'] = D(atan(Z / (p * ell[2])))
    f['LatitudeStep1'] = D(atan((normal(ell, f['LatitudeStep0']) * ell[1] * sin(f['LatitudeStep0']) + Z) / p))
    f['LatitudeStep2'] = D(atan((normal(ell, f['LatitudeStep1']) * ell[1] * sin(f['LatitudeStep1']) + Z) / p))


def height(ell, Z, phi): return Z / sin(phi) - normal(ell, phi) * ell[2]


def dms(f):
    f['BesselLatMinutes'] = D((f['BesselLatitude'] - trunc(f['BesselLatitude'])) * 60)
    f['BesselLonMinutes'] = D((f['BesselLongitude'] - trunc(f['BesselLongitude'])) * 60)
    f['BesselLatSeconds'] = D((f['BesselLatMinutes'] - trunc(f['BesselLatMinutes'])) * 60)
    f['BesselLonSeconds'] = D((f['BesselLonMinutes'] - trunc(f['BesselLonMinutes'])) * 60)
    f['BesselLatSeconds'] = D(rint(f['BesselLatSeconds'] * 100000) / 100000)
    f['BesselLonSeconds'] = D(rint(f['BesselLonSeconds'] * 100000) / 100000)


def forward(lon, lat, h):
    f = {}
    f['Latitude'] = D(lat)
    f['Longitude'] = D(lon)
    phi, lam, h = rad(f['Latitude']), rad(f['Longitude']), mpf(h)
    f['NormalRadius'] = D(normal(WGS, phi))
    f['WgsX'] = D(cos(phi) * (f['NormalRadius'] + h) * cos(lam))
    f['WgsY'] = D(cos(phi) * (f['NormalRadius'] + h) * sin(lam))
    f['WgsZ'] = D((f['NormalRadius'] * WGS[2] + h) * sin(phi))
    X, Y, Z = f['WgsX'], f['WgsY'], f['WgsZ']
    f['BesselX'] = D((X + A * Y - B * Z) * S + TX)
    f['BesselY'] = D((-A * X + Y + C * Z) * S + TY)
    f['BesselZ'] = D((B * X - C * Y + Z) * S + TZ)
    iterate(f, BES, f['BesselX'], f['BesselY'], f['BesselZ'])
    lamB = atan(f['BesselY'] / f['BesselX'])
    phiB = f['LatitudeStep2']
    f['BesselLatitude'] = D(deg(phiB))
    f['BesselLongitude'] = D(deg(lamB))
    dms(f)
    f['OutputHeight'] = D(height(BES, f['BesselZ'], phiB))
    esin = E * sin(phiB)
    t = tanq(phiB)
    q = (1 - esin) / (1 + esin)
    f['SphereLatitude'] = D(2 * (atan(K * power(t * power(q, HALFE), ALPHA)) - rad(Q45)))
    f['SphereLongitude'] = D(rad((L('42.5') - f['BesselLongitude'] - FERRO) * ALPHA))
    U, dV, uk = f['SphereLatitude'], f['SphereLongitude'], rad(UK)
    f['ConeLatitude'] = D(arcsin(sin(uk) * sin(U) + cos(uk) * cos(U) * cos(dV)))
    f['ConeLongitude'] = D(arcsin(cos(U) * sin(dV) / cos(f['ConeLatitude'])))
    f['Rho'] = D(RHO0 * power(tanq(S0) / tanq(f['ConeLatitude']), N))
    f['Epsilon'] = D(N * f['ConeLongitude'])
    f['RhoSinEpsilon'] = D(f['Rho'] * sin(f['Epsilon']))
    f['RhoCosEpsilon'] = D(f['Rho'] * cos(f['Epsilon']))
    f['JtskX'] = -f['RhoSinEpsilon']
    f['JtskY'] = -f['RhoCosEpsilon']
    f['JtskX'] = D(rint(f['JtskX'] * 1000) / 1000)
    f['JtskY'] = D(rint(f['JtskY'] * 1000) / 1000)
    f['OutputHeight'] = D(rint(f['OutputHeight'] * 1000) / 1000)
    return f


def inverse(X, Y, h):
    f = {}
    f['TabDx'] = mpf(0)
    f['TabDy'] = mpf(0)
    x, y, h = -mpf(X), -mpf(Y), mpf(h)
    f['Rho'] = D(sqrt(x * x + y * y))
    f['Epsilon'] = D(atan(x / y))
    f['ConeLongitude'] = D(f['Epsilon'] / N)
    f['ConeLatitude'] = D(2 * (atan(power(RHO0 / f['Rho'], INVN) * tanq(S0)) - rad(Q45)))
    Sc, Dc, uk = f['ConeLatitude'], f['ConeLongitude'], rad(UK)
    f['SphereLatitude'] = D(arcsin(sin(uk) * sin(Sc) - cos(uk) * cos(Sc) * cos(Dc)))
    f['SphereLongitude'] = D(arcsin(cos(Sc) * sin(Dc) / cos(f['SphereLatitude'])))
    lamB = rad(L('42.5')) - f['SphereLongitude'] / ALPHA - rad(FERRO)
    f['SphereLatitudeOffset'] = D(deg(f['SphereLatitude']) - L('49.4599572916667'))
    d = f['SphereLatitudeOffset']
    f['BesselLatitude'] = D(L('1.001416022789') * d + L('49.5') - L('0.00008687150417') * d * d
                            + L('0.0000001670197873') * d * d * d + L('0.00000001175089') * d * d * d * d)
    f['BesselLongitude'] = D(deg(lamB))
    dms(f)
    phiB = rad(f['BesselLatitude'])
    f['NormalRadius'] = D(normal(BES, phiB))
    f['BesselX'] = D(cos(phiB) * (f['NormalRadius'] + h) * cos(lamB))
    f['BesselY'] = D(cos(phiB) * (f['NormalRadius'] + h) * sin(lamB))
    f['BesselZ'] = D((BES[2] * f['NormalRadius'] + h) * sin(phiB))
    e = [(f['BesselX'] - TX) / S, (f['BesselY'] - TY) / S, (f['BesselZ'] - TZ) / S]
    for name, row in (('WgsZ', 2), ('WgsY', 1), ('WgsX', 0)):
        f[name] = D((INV[row][0] * e[0] + INV[row][1] * e[1] + INV[row][2] * e[2]) / DET)
    iterate(f, WGS, f['WgsX'], f['WgsY'], f['WgsZ'])
    lam = atan(f['WgsY'] / f['WgsX'])
    f['OutputHeight'] = D(height(WGS, f['WgsZ'], f['LatitudeStep2']))
    f['Latitude'] = D(deg(f['LatitudeStep2']))
    f['Longitude'] = D(deg(lam))
    f['OutputHeight'] = D(rint(f['OutputHeight'] * 1000) / 1000)
    return f


def show(f):
    return ' '.join('%s=%.17g' % (k, float(v)) for k, v in f.items())


if __name__ == '__main__':
    import sys
    if len(sys.argv) == 5 and sys.argv[1] == 'wgs2jtsk':
        print(show(forward(mpf(sys.argv[3]), mpf(sys.argv[2]), mpf(sys.argv[4]))))
    elif len(sys.argv) == 5 and sys.argv[1] == 'jtsk2wgs':
        print(show(inverse(mpf(sys.argv[2]), mpf(sys.argv[3]), mpf(sys.argv[4]))))
    else:
        print('usage: extended_reference.py wgs2jtsk LAT LON H | jtsk2wgs X Y H', file=sys.stderr)
        sys.exit(2)
