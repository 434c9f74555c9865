#!/usr/bin/env python3
"""Writes the equaliser's coefficient grids as C++ sources.

Usage: generate_grids.py [OUTPUT_DIR]     write the five *Grids.cpp files
       generate_grids.py --check DIR      exit 1 when DIR holds other contents

Python 3 standard library only; the output is committed beside this script,
so a build needs no Python. The low-pass and high-pass values are written with
10 significant digits, the designed values in full.

Grid layout (shared with CFilter): for each of the six sample rates, for each
coefficient in live-slot order, one grid with the frequency index running
fastest, then gain, then Q (peaking) or half (low shelf: boost, then cut).

Low-pass and high-pass cells follow closed formulas. The peaking and shelf
cells are designed here: analogue prototypes, calibrated to our voiced
reference cells, mapped to digital without cramping near Nyquist (poles by
impulse invariance, numerators matched in magnitude at DC, a reference
frequency and Nyquist). The reference cells themselves are kept verbatim.
"""

import cmath
import math
import os
import sys

RATES = [44100, 48000, 88200, 96000, 176400, 192000]

PARAMETRIC_FREQUENCIES = [33, 50, 75, 100, 150, 200, 300, 400, 600, 800, 1200, 1600,
                          2400, 3200, 4800, 6400, 9600, 12800, 15000, 18000]
PARAMETRIC_GAINS = [0, 1.4291, 2.8937, 4.4338, 6.1005, 7.9658, 10.1446, 12.8457, 16]
PARAMETRIC_QS = [0.667, 1, 2, 4]
HIGH_SHELF_FREQUENCIES = [3300, 4700, 6800, 10000, 15000, 18000]
HIGH_SHELF_GAINS = [0, 0.9154, 1.877, 2.94, 4.185, 5.736, 7.833, 11, 16]
LOW_SHELF_FREQUENCIES = [33, 56, 95, 160, 270, 460]
LOW_SHELF_GAINS = [2, 4, 6, 8, 10, 12, 14, 16]
LOWPASS_FREQUENCIES = [100, 160, 270, 460, 540, 800, 1150, 1600, 2300, 3200, 4600, 6400,
                       6800, 10000, 15000, 18000]
HIGHPASS_FREQUENCIES = [20, 33, 56, 95, 160, 270, 460, 540, 800, 1150, 1600, 2300, 3200,
                        4600, 6400]

# Voiced reference cells, kept exactly: (kind, rate, Q index or half, gain
# index, frequency index) -> coefficients in live-slot order. The designs
# below are calibrated to them so that their neighbours continue them.
REFERENCE_CELLS = {
    ('parametric', 44100, 1, 8, 8):
        [1.170396137, -1.916185629, 0.7528409715, -1.915566073, 0.9226229552],
    ('parametric', 44100, 1, 0, 8):
        [1, -1.81446652, 0.8211166228, -1.81446652, 0.8211166228],
    ('parametric', 96000, 3, 8, 19):
        [2.253684452, -1.360334488, 0.127357262, -0.6544233829, 0.6751638301],
    ('high_shelf', 44100, 0, 8, 0):
        [7.51041577, -14.51029155, 7.018299058, -1.596002418, 0.6144249117],
    ('high_shelf', 44100, 0, 0, 0):
        [1, -1.906898423, 0.9092195818, -1.906898423, 0.9092195818],
    ('low_shelf', 44100, 0, 0, 0):
        [0.008012644912, 1.450705477e-05, -0.008001497956, -1.984142282, 0.9841679362,
         0.03333607921, 0.06666516309, 0.03332908535, -1.253329002, 0.3866593298],
    ('low_shelf', 44100, 1, 0, 0):
        [0.01027608472, 1.860505807e-05, -0.01026178894, -1.979648262, 0.9796811626,
         0.03272146238, 0.06543605839, 0.03271459746, -1.257460705, 0.3883328232],
    ('low_shelf', 44100, 0, 7, 5):
        [0.03448280513, 0.002283074729, -0.03219780938, -1.897059139, 0.9016272097,
         0.2221830742, 0.4443725492, 0.2221894752, -0.1348331895, 0.0235782881],
}


# ---------------------------------------------------------------- helpers

def db_to_linear(db):
    return 10.0 ** (db / 20.0)


def impulse_invariant_poles(w0, q, fs):
    """[a1, a2] of the poles of s^2 + (w0/q)s + w0^2 (w0 in rad/s) mapped by z = exp(sT)."""
    t = 1.0 / fs
    zeta = 1.0 / (2.0 * q)
    if zeta < 1.0:
        a1 = -2.0 * math.exp(-zeta * w0 * t) * math.cos(math.sqrt(1.0 - zeta * zeta) * w0 * t)
    else:
        a1 = -2.0 * math.exp(-zeta * w0 * t) * math.cosh(math.sqrt(zeta * zeta - 1.0) * w0 * t)
    return a1, math.exp(-2.0 * zeta * w0 * t)


def analogue_from_poles(a1, a2, fs):
    """Inverse of impulse_invariant_poles: (w0 in rad/s, q)."""
    p1, p2 = quadratic_roots(1.0, a1, a2)
    s1, s2 = fs * cmath.log(p1), fs * cmath.log(p2)
    w0 = math.sqrt((s1 * s2).real)
    return w0, w0 / -(s1 + s2).real


def quadratic_roots(c0, c1, c2):
    root = cmath.sqrt(c1 * c1 - 4.0 * c0 * c2)
    return (-c1 + root) / (2.0 * c0), (-c1 - root) / (2.0 * c0)


def squared_magnitude(c0, c1, c2, w):
    z = cmath.exp(-1j * w)
    return abs(c0 + c1 * z + c2 * z * z) ** 2


def matched_numerator(a1, a2, analogue_squared, w_match, fs):
    """Minimum-phase b0, b1, b2 whose response over (1, a1, a2) has the squared
    magnitude of the analogue response at DC, at w_match (rad/sample) and at
    Nyquist. With phi = sin^2(w/2) the squared magnitude of a numerator is
    B0 (1 - phi) + B1 phi + 4 B2 phi (1 - phi), which is linear in B0, B1, B2."""
    big_b0 = analogue_squared(0.0) * squared_magnitude(1.0, a1, a2, 0.0)
    big_b1 = analogue_squared(math.pi * fs) * squared_magnitude(1.0, a1, a2, math.pi)
    phi = math.sin(w_match / 2.0) ** 2
    at_match = analogue_squared(w_match * fs) * squared_magnitude(1.0, a1, a2, w_match)
    big_b2 = (at_match - big_b0 * (1.0 - phi) - big_b1 * phi) / (4.0 * phi * (1.0 - phi))
    sum_dc, sum_nyquist = math.sqrt(big_b0), math.sqrt(big_b1)
    half = (sum_dc + sum_nyquist) / 2.0
    discriminant = half * half + big_b2
    if discriminant < 0.0:
        raise ValueError('response cannot be matched by a second-order numerator')
    b0 = (half + math.sqrt(discriminant)) / 2.0
    return b0, (sum_dc - sum_nyquist) / 2.0, -big_b2 / (4.0 * b0)


# --------------------------------------------------------------- low-pass

def lowpass_cell(f, fs):
    """Three identical first-order bilinear low-passes with prewarped corner f."""
    k = math.tan(math.pi * f / fs)
    p = (k - 1.0) / (k + 1.0)
    b0 = k * k / ((k + 1.0) * (k + 1.0))
    c0 = k / (k + 1.0)
    return [b0, 2.0 * b0, b0, 2.0 * p, p * p, c0, c0, p]


def highpass_cell(f, fs):
    """Bilinear second-order high-pass of Q 1 and a first-order high-pass, both
    at corner f without prewarping."""
    k = math.pi * f / fs
    n = 1.0 / (1.0 + k + k * k)
    return [n, -2.0 * n, n, 2.0 * (k * k - 1.0) * n, (1.0 - k + k * k) * n,
            n, -1.0 / (1.0 + k), (k - 1.0) / (k + 1.0)]


# ---------------------------------------------------------------- peaking
# Prototype: (s^2 + (w0/Qn)s + w0^2) / (s^2 + (w0/Qd)s + w0^2), peak gain
# Gp = Qd/Qn at w0. Qd = Qg(Q) * Gp^ALPHA, so at gain 0 both equal Qg(Q).
# Qg and ALPHA come from the reference cells at Q 1 (gain 0 and 16 dB) and
# Q 4 (16 dB): the 16 dB cells are least-squares fits of this prototype to
# the reference responses over 20 Hz to 20 kHz.

def _peaking_calibration():
    w0, qg_q1 = analogue_from_poles(-1.81446652, 0.8211166228, 44100)
    qd_q1, qn_q1 = 1.0698746669477908, 0.1979668137968055
    qd_q4, qn_q4 = 3.133787563890145, 0.46364853537717965
    alpha = math.log(qd_q1 / qg_q1) / math.log(qd_q1 / qn_q1)
    qg_q4 = qd_q4 / (qd_q4 / qn_q4) ** alpha
    exponent = math.log(qg_q4 / qg_q1) / math.log(4.0)
    peak_16 = {0.667: 14.5, 1: 20.0 * math.log10(qd_q1 / qn_q1),
               2: 15.1, 4: 20.0 * math.log10(qd_q4 / qn_q4)}
    return qg_q1, exponent, alpha, peak_16


PEAK_QG_Q1, PEAK_QG_EXPONENT, PEAK_ALPHA, PEAK_DB_AT_16 = _peaking_calibration()
# The band's voicing: its peak stays a little under the knob at broad Q.
PEAK_DB_AT_6 = {0.667: 5.5, 1: 5.5, 2: 5.7, 4: 6.1}


def peaking_peak_db(q, gain):
    ratio_6 = PEAK_DB_AT_6[q] / 6.1005
    ratio_16 = PEAK_DB_AT_16[q] / 16.0
    if gain <= 6.1005:
        return gain * ratio_6
    return gain * (ratio_6 + (ratio_16 - ratio_6) * (gain - 6.1005) / (16.0 - 6.1005))


def peaking_cell(f, gain, q, fs):
    peak = db_to_linear(peaking_peak_db(q, gain))
    qd = PEAK_QG_Q1 * q ** PEAK_QG_EXPONENT * peak ** PEAK_ALPHA
    qn = qd / peak
    w0 = 2.0 * math.pi * f
    a1, a2 = impulse_invariant_poles(w0, qd, fs)
    if gain == 0:
        return [1.0, a1, a2, a1, a2]

    def analogue_squared(w):
        s = 1j * w
        return abs((s * s + w0 / qn * s + w0 * w0) / (s * s + w0 / qd * s + w0 * w0)) ** 2

    return list(matched_numerator(a1, a2, analogue_squared, w0 / fs, fs)) + [a1, a2]


# ------------------------------------------------------------- high shelf
# Prototype: G (s^2 + (wz/Qz)s + wz^2) / (s^2 + (wp/Qp)s + wp^2) with
# wp = wz sqrt(G): gain 1 at DC, G at high frequencies. The shape moves with
# t = (high-frequency gain in dB) / (its value at 16 dB) between the gain-0
# and the 16 dB reference cells at 3300 Hz (the 16 dB one fitted as for the
# peaking band); wz grows a little faster than the shelf frequency so that an
# 18 kHz shelf at 16 dB lifts 44.1 kHz's Nyquist by 16 dB, and the 0.9154 dB
# shelf at 3300 Hz lifts it by 0.93 dB.

SHELF_RATIO_0 = 346.2629690254405 / 3300.0
SHELF_Q_0 = 0.5183861854503566
SHELF_RATIO_16 = 354.6843805868606 / 3300.0
SHELF_QZ_16 = 0.7410061957152272
SHELF_QP_16 = 0.31353288823123887
SHELF_TOP_DB_16 = 19.211644803226285
SHELF_TOP_RATIO_LOW = 1.016568282702865   # top gain / break-point at 0.9154 dB
SHELF_FREQUENCY_EXPONENT = 0.18402226964408258


def high_shelf_cell(f, gain, fs):
    ratio_16 = SHELF_TOP_DB_16 / 16.0
    top_db = gain * (SHELF_TOP_RATIO_LOW + (ratio_16 - SHELF_TOP_RATIO_LOW)
                     * (gain - 0.9154) / (16.0 - 0.9154))
    t = top_db / SHELF_TOP_DB_16
    fz = f * SHELF_RATIO_0 * (SHELF_RATIO_16 / SHELF_RATIO_0) ** t \
        * (f / 3300.0) ** SHELF_FREQUENCY_EXPONENT
    qz = SHELF_Q_0 * (SHELF_QZ_16 / SHELF_Q_0) ** t
    qp = SHELF_Q_0 * (SHELF_QP_16 / SHELF_Q_0) ** t
    top = db_to_linear(top_db)
    wz = 2.0 * math.pi * fz
    wp = wz * math.sqrt(top)
    a1, a2 = impulse_invariant_poles(wp, qp, fs)
    if gain == 0:
        return [1.0, a1, a2, a1, a2]

    def analogue_squared(w):
        s = 1j * w
        return abs(top * (s * s + wz / qz * s + wz * wz) / (s * s + wp / qp * s + wp * wp)) ** 2

    return list(matched_numerator(a1, a2, analogue_squared, wz / fs, fs)) + [a1, a2]


# -------------------------------------------------------------- low shelf
# The filter adds m L(z) to its input, m = 10^(gain/20) - 1, with L a
# low-pass shape of gain 1 at DC and 0 at Nyquist in two sections:
#   first:  (1 - exp(-wz T) z^-1)(1 + z^-1) over impulse-invariant poles
#           (wp, Qp): a first-order fall from the shelf frequency;
#   second: (1 + z^-1)^2 over impulse-invariant poles (w2, Q2), placed a
#           constant factor above where the first section's fall begins.
# wp/f, wz/wp, Qp, the factor and Q2 move geometrically with the gain between
# the 2 dB and 16 dB boost reference cells (read back from their sections).
# The cut half at a break-point is the exact inverse of the boost there.

def _low_shelf_reference(cell, f, fs):
    wp, qp = analogue_from_poles(cell[3], cell[4], fs)
    zeros = quadratic_roots(cell[0], cell[1], cell[2])
    near_one = min(zeros, key=lambda z: abs(z - 1.0))
    wz = -fs * math.log(near_one.real)
    w2, q2 = analogue_from_poles(cell[8], cell[9], fs)
    return {'ratio': wp / (2.0 * math.pi * f), 'zero': wz / wp, 'qp': qp,
            'second': w2 * wz / (wp * wp), 'q2': q2}


LOW_SHELF_AT_2 = _low_shelf_reference(REFERENCE_CELLS[('low_shelf', 44100, 0, 0, 0)], 33, 44100)
LOW_SHELF_AT_16 = _low_shelf_reference(REFERENCE_CELLS[('low_shelf', 44100, 0, 7, 5)], 460, 44100)


def low_shelf_boost_cell(f, gain, fs):
    u = (gain - 2.0) / 14.0
    shape = {k: LOW_SHELF_AT_2[k] * (LOW_SHELF_AT_16[k] / LOW_SHELF_AT_2[k]) ** u
             for k in LOW_SHELF_AT_2}
    wp = shape['ratio'] * 2.0 * math.pi * f
    wz = shape['zero'] * wp
    w2 = shape['second'] * wp * wp / wz
    a1, a2 = impulse_invariant_poles(wp, shape['qp'], fs)
    one_minus_q = -math.expm1(-wz / fs)
    k1 = (1.0 + a1 + a2) / (2.0 * one_minus_q)
    d1, d2 = impulse_invariant_poles(w2, shape['q2'], fs)
    k2 = (1.0 + d1 + d2) / 4.0
    return [k1, k1 * one_minus_q, -k1 * (1.0 - one_minus_q), a1, a2, k2, 2.0 * k2, k2, d1, d2]


def polynomial_multiply(p, q):
    out = [0.0] * (len(p) + len(q) - 1)
    for i, x in enumerate(p):
        for j, y in enumerate(q):
            out[i + j] += x * y
    return out


def polynomial_roots(coefficients):
    """Roots of c0 x^n + c1 x^(n-1) + ... (Durand-Kerner, then Newton polishing)."""
    lead = coefficients[0]
    monic = [c / lead for c in coefficients]
    n = len(monic) - 1

    def value(x):
        acc = 0j
        for c in monic:
            acc = acc * x + c
        return acc

    def slope(x):
        acc = 0j
        for i, c in enumerate(monic[:-1]):
            acc = acc * x + c * (n - i)
        return acc

    roots = [(0.4 + 0.9j) ** k for k in range(n)]
    for _ in range(500):
        updated = []
        for i, r in enumerate(roots):
            denominator = 1.0 + 0j
            for j, other in enumerate(roots):
                if i != j:
                    denominator *= r - other
            updated.append(r - value(r) / denominator)
        roots = updated
    for _ in range(5):
        roots = [r - value(r) / slope(r) if slope(r) != 0 else r for r in roots]
    return roots


def low_shelf_cut_cell(boost, gain):
    """Sections of 10^(-g/20) - 1 times L_cut, the inverse of the boost shelf:
    L_cut = (1 + m) N / (D + m N) with N, D the boost sections' products."""
    m = db_to_linear(gain) - 1.0
    numerator = polynomial_multiply(boost[0:3], boost[5:8])
    denominator = polynomial_multiply([1.0, boost[3], boost[4]], [1.0, boost[8], boost[9]])
    inverse = [d + m * x for d, x in zip(denominator, numerator)]
    roots = sorted(polynomial_roots(inverse), key=lambda r: abs(r - 1.0))
    if abs(roots[0].imag) < 1e-12 and abs(roots[1].imag) > 1e-12:
        # The second nearest belongs to a complex pair: the pair stays
        # together in the second section, the first takes the two real roots.
        roots = [roots[0], roots[3], roots[1], roots[2]]
    sections = []
    for pair in (roots[0:2], roots[2:4]):
        total, product = pair[0] + pair[1], pair[0] * pair[1]
        if abs(total.imag) > 1e-9 or abs(product.imag) > 1e-9:
            raise ValueError('cut section with unpaired complex poles')
        sections.append([-total.real, product.real])
    (a1, a2), (d1, d2) = sections
    k2 = (1.0 + d1 + d2) / (boost[5] + boost[6] + boost[7])
    k1 = (1.0 + m) / (k2 * inverse[0])
    return [k1 * boost[0], k1 * boost[1], k1 * boost[2], a1, a2,
            k2 * boost[5], k2 * boost[6], k2 * boost[7], d1, d2]


# ---------------------------------------------------------------- grids

def reference_or(kind, fs, outer, g, f, designed):
    reference = REFERENCE_CELLS.get((kind, fs, outer, g, f))
    return reference if reference is not None else designed()


def grids_for_rate(kind, fs):
    """List of cells (each a coefficient list) in frequency-fastest order."""
    cells = []
    if kind == 'parametric':
        for qi, q in enumerate(PARAMETRIC_QS):
            for gi, gain in enumerate(PARAMETRIC_GAINS):
                for fi, f in enumerate(PARAMETRIC_FREQUENCIES):
                    cells.append(reference_or(kind, fs, qi, gi, fi,
                                              lambda: peaking_cell(f, gain, q, fs)))
    elif kind == 'high_shelf':
        for gi, gain in enumerate(HIGH_SHELF_GAINS):
            for fi, f in enumerate(HIGH_SHELF_FREQUENCIES):
                cells.append(reference_or(kind, fs, 0, gi, fi,
                                          lambda: high_shelf_cell(f, gain, fs)))
    elif kind == 'low_shelf':
        boosts = []
        for gi, gain in enumerate(LOW_SHELF_GAINS):
            for fi, f in enumerate(LOW_SHELF_FREQUENCIES):
                boosts.append(reference_or(kind, fs, 0, gi, fi,
                                           lambda: low_shelf_boost_cell(f, gain, fs)))
        cells.extend(boosts)
        for gi, gain in enumerate(LOW_SHELF_GAINS):
            for fi in range(len(LOW_SHELF_FREQUENCIES)):
                boost = boosts[gi * len(LOW_SHELF_FREQUENCIES) + fi]
                cells.append(reference_or(kind, fs, 1, gi, fi,
                                          lambda: low_shelf_cut_cell(boost, gain)))
    elif kind == 'lowpass':
        cells = [lowpass_cell(f, fs) for f in LOWPASS_FREQUENCIES]
    elif kind == 'highpass':
        cells = [highpass_cell(f, fs) for f in HIGHPASS_FREQUENCIES]
    return cells


KINDS = [
    # kind, array prefix, coefficients per cell, digits, axes (name suffix, break-points)
    ('parametric', 'kParametric', 5, 17, [('Frequencies', PARAMETRIC_FREQUENCIES),
                                      ('Gains', PARAMETRIC_GAINS), ('Qs', PARAMETRIC_QS)]),
    ('high_shelf', 'kHighShelf', 5, 17, [('Frequencies', HIGH_SHELF_FREQUENCIES),
                                     ('Gains', HIGH_SHELF_GAINS)]),
    ('low_shelf', 'kLowShelf', 10, 17, [('Frequencies', LOW_SHELF_FREQUENCIES),
                                    ('Gains', LOW_SHELF_GAINS)]),
    ('lowpass', 'kLowpass', 8, 10, [('Frequencies', LOWPASS_FREQUENCIES)]),
    ('highpass', 'kHighpass', 8, 10, [('Frequencies', HIGHPASS_FREQUENCIES)]),
]


def format_value(x, digits):
    """Ten significant digits for the formula grids; the designed grids keep
    the shortest text that reads back as the same double."""
    text = ('%.10g' % x) if digits == 10 else repr(float(x))
    return '0' if text in ('0', '-0', '0.0', '-0.0') else text


def render(kind, prefix, count, digits, axes):
    lines = ['// Generated by eq/grids/generate_grids.py; edit the generator, not this file.',
             '#include "eq/grids/EqGrids.h"', '', 'namespace EqGrids {', '']
    for suffix, points in axes:
        lines.append('const double %s%s[] = {%s};' % (prefix, suffix,
                                                    ', '.join(format_value(p, 10) for p in points)))
    lines += ['', 'const double %sGrids[] = {' % prefix]
    total = 0
    for fs in RATES:
        cells = grids_for_rate(kind, fs)
        for c in range(count):
            lines.append('    // %d Hz, coefficient %d' % (fs, c))
            values = [format_value(cell[c], digits) for cell in cells]
            total += len(values)
            for start in range(0, len(values), 6):
                lines.append('    ' + ', '.join(values[start:start + 6]) + ',')
    lines += ['};', '',
              'static_assert(sizeof(%sGrids) / sizeof(double) == %d, "grid size");' % (prefix, total),
              '', '}  // namespace EqGrids', '']
    return '\n'.join(lines)


def main(argv):
    check = len(argv) > 1 and argv[1] == '--check'
    folder = argv[2] if check else (argv[1] if len(argv) > 1 else os.path.dirname(os.path.abspath(__file__)))
    stale = []
    for kind, prefix, count, digits, axes in KINDS:
        text = render(kind, prefix, count, digits, axes)
        name = prefix[1:] + 'Grids.cpp'
        path = os.path.join(folder, name)
        if check:
            with open(path, encoding='utf-8') as existing:
                if existing.read() != text:
                    stale.append(name)
        else:
            with open(path, 'w', encoding='utf-8', newline='\n') as out:
                out.write(text)
    if stale:
        print('out of date: ' + ', '.join(stale))
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
