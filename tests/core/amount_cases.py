#!/usr/bin/env python3
# Amount cases with their answers from Python's decimal module, one per line:
#   <JSON value> TAB <money> TAB <points> TAB <rounded money> TAB <rounded points>
# each the amount's text or "-" where it is refused: read strictly, then read as a service amount whose
# further places round half up (away from zero). The same seed gives the same cases on every run.
#
# JSON numbers keep to 15 significant digits, which a double carries exactly, so the value the client
# reads is the one written here. Texts are plain decimals only; their other forms are tested by hand.
import json
import random
from decimal import ROUND_HALF_UP, Decimal, getcontext

getcontext().prec = 60

LOW = -(2**63)
HIGH = 2**63 - 1


def answer(value, fraction_ok, per_whole, places):
    """The amount's text for a decimal value, or "-" when the unit cannot hold it."""
    if not fraction_ok:
        return "-"
    units = value * per_whole
    if units != units.to_integral_value() or not LOW <= units <= HIGH:
        return "-"
    shown = value.quantize(Decimal(1).scaleb(-places))
    return format(abs(shown) if shown == 0 else shown, "f")


def rounded(value, per_whole, places):
    """The amount's text for a decimal value rounded half up to the unit's places, or "-" beyond 64 bits."""
    shown = value.quantize(Decimal(1).scaleb(-places), rounding=ROUND_HALF_UP)
    if not LOW <= shown * per_whole <= HIGH:
        return "-"
    return format(abs(shown) if shown == 0 else shown, "f")


def both_readings(value, money_exact, points_exact):
    return (
        answer(value, money_exact, 100, 2),
        answer(value, points_exact, 1, 0),
        rounded(value, 100, 2),
        rounded(value, 1, 0),
    )


def text_case(text):
    """A plain decimal text: money takes two fraction digits, points none; zeros past them aside."""
    digits = text.lstrip("-")
    fraction = digits.partition(".")[2]
    value = Decimal(text)
    return (json.dumps(text),) + both_readings(value, fraction[2:].strip("0") == "", fraction.strip("0") == "")


def number_case(token):
    """A JSON number token, read for its exact value."""
    return (token,) + both_readings(Decimal(token), True, True)


def random_text(rng):
    sign = rng.choice(["", "-"])
    whole = str(rng.randrange(10 ** rng.randint(1, 20)))
    if rng.random() < 0.1:
        whole = "0" * rng.randint(1, 3) + whole
    places = rng.choice([0, 0, 1, 2, 2, 3, 4])
    fraction = "".join(rng.choice("0123456789") for _ in range(places))
    if places and rng.random() < 0.3:
        fraction = "0" * places
    return sign + whole + ("." + fraction if places else "")


def random_number(rng):
    """A value of up to 15 significant digits in one of the notations a JSON writer may choose."""
    significant = rng.randint(1, 15)
    digits = str(rng.randrange(10 ** (significant - 1), 10**significant))
    scale = rng.randint(-4, 20 - significant)
    value = Decimal(digits).scaleb(scale)
    if rng.random() < 0.5:
        value = -value
    notation = rng.choice(["plain", "exponent", "scientific", "shifted"])
    if notation == "plain":
        return format(value, "f")
    if notation == "exponent":
        return f"{'-' if value < 0 else ''}{digits}e{scale}"
    if notation == "scientific":
        return format(value, "E" if rng.random() < 0.5 else "e")
    # The point moved one place from where scientific notation puts it: 291.5e+14.
    mantissa = Decimal(digits).scaleb(3 - len(digits))
    return f"{'-' if value < 0 else ''}{format(mantissa, 'f')}e{scale + len(digits) - 3:+d}"


def boundary_texts():
    """Both ends of 64 bits, for each unit, and one step beyond; and the halves that round there."""
    out = []
    for units in (LOW - 1, LOW, LOW + 1, HIGH - 1, HIGH, HIGH + 1):
        out.append(str(units))
        money = Decimal(units).scaleb(-2)
        out.append(format(money, "f"))
        for half in ("4", "5"):
            out.append(str(units) + "." + half)
            out.append(format(money, "f") + half)
    out += ["8.505", "-8.505", "0.005", "-0.004", "0.0049999", "12.345", "5000.004", "5000.5", "0.5"]
    return out


def main():
    rng = random.Random(20261214)
    cases = [text_case(t) for t in boundary_texts()]
    cases += [text_case(random_text(rng)) for _ in range(1500)]
    cases += [number_case(str(units)) for units in (LOW, HIGH, HIGH + 1, 2**64 - 1, 2**64)]
    cases += [
        number_case(token)
        for token in ("1e15", "291.5e+14", "1E2", "0.29", "19.99", "-0.0", "8.505", "1.005", "1e-25", "-5e-3")
    ]
    cases += [number_case(random_number(rng)) for _ in range(1500)]
    for case in cases:
        print("\t".join(case))


if __name__ == "__main__":
    main()
