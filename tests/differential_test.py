#!/usr/bin/env python3
"""Differential test: an independent model of the four calculations, written with exact rational
arithmetic for the conversions, against `quorvane-calc batch` on many generated records, under a
full-stop and a comma locale. Every text, every error number and which error comes first must
agree. Usage: differential_test.py QUORVANE_CALC LOCPATH [RECORDS]"""
import math
import os
import random
import re
import subprocess
import sys
import struct
from fractions import Fraction

class CE(Exception):
    def __init__(self, n): self.n = n
TM, OV, DZ, IA = 13, 6, 11, 5

def strict(text, sep):
    t = text.strip(' ')
    m = re.fullmatch(r'([+-]?)(\d*)(?:' + re.escape(sep) + r'(\d*))?(?:[eE]([+-]?\d+))?', t, re.S)
    if not t or not m: raise CE(TM)
    sign, ip, fp, ex = m.group(1), m.group(2), m.group(3) or '', m.group(4)
    if not ip and not fp: raise CE(TM)
    digits = ip + fp
    e = (int(ex) if ex else 0) - len(fp)
    return sign == '-', int(digits), e

def strict_value(text, sep, nearest):
    """The typed number, its magnitude rounded by `nearest` (a Fraction to a float)."""
    neg, mant, e = strict(text, sep)
    if mant == 0 or e < -400 - len(str(mant)):
        v = 0.0  # zero, or far below the smallest subnormal
    elif e > 400:
        raise CE(OV)
    else:
        v = nearest(Fraction(mant) * Fraction(10) ** e)
    return -v if neg else v

def nearest_single(fr):
    ex = fr.numerator.bit_length() - fr.denominator.bit_length()
    if Fraction(2) ** ex > fr: ex -= 1
    if Fraction(2) ** (ex + 1) <= fr: ex += 1
    q = Fraction(2) ** (max(ex, -126) - 23)  # the spacing of Singles around fr
    n = fr / q
    fl = math.floor(n); rem = n - fl
    if rem > Fraction(1, 2) or (rem == Fraction(1, 2) and fl % 2 == 1): fl += 1  # ties to even
    if fl * q >= Fraction(2) ** 128: raise CE(OV)
    return float(fl * q)

def nearest_double(fr):
    try: v = float(fr)  # correctly rounded
    except OverflowError: raise CE(OV)
    if math.isinf(v): raise CE(OV)
    return v

def to_single(text, sep): return strict_value(text, sep, nearest_single)
def to_double(text, sep): return strict_value(text, sep, nearest_double)

def val_of(text):
    t = text.lstrip(' ')
    m = re.match(r'[+-]?(\d*)(\.\d+)?', t)
    s = m.group(0)
    if not m.group(1) and not m.group(2): return 0.0
    try: v = float(Fraction(s))
    except OverflowError: raise CE(OV)
    if math.isinf(v): raise CE(OV)
    return -0.0 if (s.startswith('-') and v == 0) else v

def chk(v):
    if math.isinf(v) or math.isnan(v): raise CE(OV)
    return v
def add(a, b): return chk(a + b)
def sub(a, b): return chk(a - b)
def mul(a, b): return chk(a * b)
def div(a, b):
    if b == 0: raise CE(OV if a == 0 else DZ)
    return chk(a / b)
def pw(x, y):
    if y == 2: return mul(x, x)
    if x < 0: raise CE(IA)
    return math.sqrt(x)
def f32(x):
    try: v = struct.unpack('f', struct.pack('f', x))[0]
    except OverflowError: raise CE(OV)
    if math.isinf(v): raise CE(OV)
    return v
def trunc(x, s): return div(float(math.floor(mul(x, s))), s)
def disp(v, sep):
    if v == 0: return '0'
    s = '%.14e' % v
    neg = s.startswith('-'); s = s.lstrip('-')
    mant, ex = s.split('e'); ex = int(ex)
    d = mant.replace('.', '')
    if ex == 308 and d > '179769313486231': d = '179769313486231'
    d = d.rstrip('0') or '0'
    out = '-' if neg else ''
    if ex >= 15:
        out += d[0] + (sep + d[1:] if len(d) > 1 else '') + 'E+%02d' % ex
    elif ex < 0:
        out += '0' + sep + '0' * (-ex - 1) + d
    else:
        il = ex + 1
        out += d + '0' * (il - len(d)) if len(d) <= il else d[:il] + sep + d[il:]
    return out

def means(design, a, b, c, sep):
    if design == 'bg':
        m1 = to_single(a, sep); m2 = to_single(b, sep); ms = to_single(c, sep)
        diff = sub(m1, m2); s = pw(ms, .5); d = abs(div(diff, s)); base = d
    else:
        m1 = to_double(a, sep); diff = sub(m1, to_double(b, sep))
        s = pw(mul(to_double(c, sep), 2), .5); d = abs(div(diff, s)); base = mul(d, 2)
    num = pw(base, 2); den = add(pw(base, 2), 4); r = pw(div(num, den), .5)
    return [disp(trunc(d, 10000), sep), disp(trunc(r, 10000), sep)]

def fcalc(design, f, dx, de, sep):
    F = to_single(f, sep); dfe = to_single(de, sep); dfx = to_single(dx, sep)
    d = None
    if dfx == 1.0:
        if design == 'bg':
            a = mul(2, pw(F, .5)); b = add(dfe, 2)
        else:
            a = pw(F, .5); b = add(dfe, 1)
        d = div(a, pw(b, .5))
    x = f32(mul(dfx, F))
    r = pw(div(x, add(x, dfe)), .5)
    return [disp(trunc(d, 10000), sep) if d is not None else '', disp(trunc(r, 10000), sep)]

def table(a, b, c, dd, sep, out):
    ul = val_of(a); ll = val_of(c); ur = val_of(b); lr = val_of(dd)
    r1 = add(ul, ur); r2 = add(ll, lr); c1 = add(ul, ll); c2 = add(ur, lr); n = add(r1, r2)
    e = [div(mul(r1, c1), n), div(mul(r1, c2), n), div(mul(r2, c1), n), div(mul(r2, c2), n)]
    t = lambda o, x: div(pw(sub(o, x), 2), x)
    x = t(ul, e[0]); x = add(x, t(ur, e[1])); x = add(x, t(ll, e[2])); x = add(x, t(lr, e[3]))
    x = trunc(x, 1000); out.append(disp(x, sep))
    r = pw(div(x, n), .5)
    out.append(disp(trunc(r, 10000), sep))

def chisq(df, a, b, sep):
    x = to_single(a, sep); n = to_single(b, sep)
    q = div(x, n) if df == 'df1' else div(x, add(n, x))
    return [disp(trunc(pw(q, .5), 10000), sep)]

def run(fields, sep):
    kind, var, *ins = fields
    out = []
    try:
        if kind == 'means': out = means(var, *ins, sep)
        elif kind == 'f': out = fcalc(var, *ins, sep)
        elif kind == 'table': table(*ins, sep, out)
        else: out = chisq(var, *ins, sep)
    except CE as e:
        out.append('error %d' % e.n)
    return '\t'.join(out)

NUMS = ['0', '1', '2', '3', '4', '10', '8', '28', '30', '90', '100', '-1', '-2', '-4', '0.5', '2.3', '5.5', '4.25',
        '3.1', '9.7', '1.0', '1.00000001', '-0', '1e39', '3.4028235e38', '1e-50', '1e308', '-1e308', '', ' ', 'x', '12abc',
        '1,5', '0.1', '7.77', '123456789', '1e15', '0.0029', '-6', '-1.5', '1e-45', '2e38']
def rnd(rng):
    k = rng.random()
    if k < 0.5: return rng.choice(NUMS)
    if k < 0.8: return '%.*f' % (rng.randint(0, 6), rng.uniform(-5, 200) if rng.random() < .3 else rng.uniform(0, 200))
    if k < 0.9: return str(rng.randint(-50, 500))
    return '%de%d' % (rng.randint(1, 99), rng.randint(-60, 60))

def gen(rng):
    kind = rng.choice(['means', 'f', 'table', 'chisq'])
    if kind == 'means': return [kind, rng.choice(['bg', 'wg'])] + [rnd(rng) for _ in range(3)]
    if kind == 'f':
        dx = rng.choice(['1', '1', '2', '3', rnd(rng)])
        return [kind, rng.choice(['bg', 'wg']), rnd(rng), dx, rnd(rng)]
    if kind == 'table': return [kind, '-'] + [rnd(rng) for _ in range(4)]
    return [kind, rng.choice(['df1', 'dfgt1']), rnd(rng), rnd(rng)]


def compare(calc, env, records, sep):
    text = ''.join('\t'.join(r) + '\n' for r in records)
    got = subprocess.run([calc, 'batch'], input=text.encode(), capture_output=True, env=env,
                         check=True).stdout.decode().split('\n')[:-1]
    expected = [run(r, sep) for r in records]
    bad = [(r, e, g) for r, e, g in zip(records, expected, got) if e != g]
    for r, e, g in bad[:10]:
        print('record %r: model %r, program %r' % ('\t'.join(r), e, g))
    if len(got) != len(records):
        print('%d records in, %d lines out' % (len(records), len(got)))
        return False
    print('%s: %d records, %d differ' % (repr(sep), len(records), len(bad)))
    return not bad


if __name__ == '__main__':
    calc, locpath = sys.argv[1], sys.argv[2]
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 20000
    rng = random.Random(20261213)
    plain = [gen(rng) for _ in range(count)]
    comma = [r[:2] + [x.replace('.', ',') if rng.random() < .9 else x for x in r[2:]]
             for r in (gen(rng) for _ in range(count))]
    base = {k: v for k, v in os.environ.items() if k not in ('LC_ALL', 'LC_NUMERIC', 'LANG')}
    ok = compare(calc, dict(base, LC_ALL='C'), plain, '.')
    ok &= compare(calc, dict(base, LC_ALL='de_DE.UTF-8', LOCPATH=locpath), comma, ',')
    sys.exit(0 if ok else 1)
