#!/usr/bin/env python3
"""Judges the disagreements printed by x87_functions: the exact value with mpmath at 200
bits, rounded to a 64-bit significand (ties to even); which side has it."""
import sys

import mpmath

mpmath.mp.prec = 200
EXACT = {'log2': lambda x: mpmath.log(x, 2), 'exp2': lambda x: mpmath.power(2, x), 'sin': mpmath.sin,
         'cos': mpmath.cos, 'tan': mpmath.tan, 'sqrt': mpmath.sqrt}


def parse(text):
    negative = text.startswith('-')
    mantissa, exponent = text.lstrip('-')[2:].split('p')
    whole, _, fraction = mantissa.partition('.')
    value = mpmath.mpf(int(whole + fraction, 16)) * mpmath.mpf(2) ** (int(exponent) - 4 * len(fraction))
    return -value if negative else value


def round64(value):
    if value == 0:
        return value
    mantissa, exponent = mpmath.frexp(value)
    return mpmath.nint(mantissa * mpmath.mpf(2) ** 64) * mpmath.mpf(2) ** (exponent - 64)


tally = {}
for line in open(sys.argv[1]):
    name, x, _, glibc, _, mpfr = line.split()
    exact = round64(EXACT[name](parse(x)))
    side = 'mpfr' if parse(mpfr) == exact else 'glibc' if parse(glibc) == exact else 'neither'
    tally.setdefault(name, {}).setdefault(side, 0)
    tally[name][side] += 1
for name, sides in tally.items():
    print(name, 'correctly rounded:', ', '.join(f'{side} {count}' for side, count in sides.items()))
