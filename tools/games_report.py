#!/usr/bin/env python3
"""Simulates the eighteen titles with slotsim and publishes their figures in docs/GAMES.md.

    python3 tools/games_report.py                      all titles, 100m games each, exact returns
    python3 tools/games_report.py --games 2m JadeCodex SunGaze      quick look, printed only
    python3 tools/games_report.py --check              also fail when a title misses its targets
    python3 tools/games_report.py --pins-only          rewrite only the pinned figures (seconds)

A full run (every title at the default number of games) rewrites the figures table of
docs/GAMES.md between its two marker comments and leaves the rest of the page alone. A run over
fewer games or a subset of titles prints the table and writes nothing unless --output is given.
A full run also rewrites the pinned figures the title tests hold the engine to (PINS): every
title's exact base-game return and a short seeded run's player return and hit frequency.
"""
from __future__ import annotations

import argparse
import os
import re
import subprocess
import sys
import time
from dataclasses import dataclass, field
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
DEFAULT_GAMES = "100m"
BET = 10  # coins: every controller starts at this bet, and slotsim plays it by default
BEGIN = "<!-- figures:begin (tools/games_report.py) -->"
END = "<!-- figures:end -->"
# The pinned figures of tests/sim/TitleFigures_test.cpp: a seeded run on one thread plays the same
# games on every machine, so the test can replay it and compare to the last digit.
PINS = ROOT / "tests" / "fixtures" / "sim" / "title-figures.csv"
PIN_GAMES = "2m"
PIN_SEED = 20261226

# SlotType.Name, sheet folder, evaluation: "lines" or "ways"; in SlotType.Name order.
TITLES = [
    ("JadeCodex", "JadeCSV", "lines"),
    ("FlintSpray", "FlintSprayCSV", "lines"),
    ("ZenithFlame", "ZenithFlameCSV", "lines"),
    ("MageLedger", "MageLedgerCSV", "lines"),
    ("DuneDawn", "DuneDawnCSV", "lines"),
    ("RangerPlay", "RangerPlayCSV", "lines"),
    ("OmnipathFruits", "OmnipathFruitsCSV", "ways"),
    ("OmnipathFruitsTwo", "OmnipathFruitsTwoCSV", "ways"),
    ("SunGaze", "SunGazeCSV", "ways"),
    ("SunGazeTwo", "SunGazeTwoCSV", "ways"),
    ("Cinderline20", "Cinderline20CSV", "lines"),
    ("CinderlineTallreach20", "CinderlineTallreach20CSV", "lines"),
    ("TwinEdge20", "TwinEdgeCSV", "lines"),
    ("CinderlineTallreachTrident20", "CinderlineTallreach20TridentCSV", "lines"),
    ("Cinderline20Runestones", "Cinderline20RunestonesCSV", "lines"),
    ("TwinEdgeAntler20", "TwinEdgeAntlerCSV", "lines"),
    ("ZenithFlame27", "ZenithFlame27CSV", "lines"),
    ("ZenithFlame27_2", "RangerPlay27CSV", "lines"),
]
# The pyramid titles blank six cells of their 5x5 window: 3, 4, 5, 4 and 3 cells per reel.
PYRAMID = {"SunGaze", "SunGazeTwo"}

# Targets every title is tuned to (Player RTP band, CI half-width, hit frequency band, series rate).
RTP_BAND = (94.0, 97.0)
MAX_HALF_WIDTH = 0.3
HIT_BAND = (15.0, 50.0)
MAX_GAMES_PER_SERIES = 250.0


@dataclass
class Figures:
    title: str
    shape: str = ""
    pays: str = ""
    rtp: float | None = None
    ci: tuple[float, float] | None = None
    hit: float | None = None
    series_every: float | None = None  # paid games per free-game series; None for titles without
    volatility: float | None = None
    max_win: float | None = None
    exact: float | None = None
    exact_player: float | None = None  # the exact player return, free games included
    exact_player_note: str = ""  # set when slotsim gives no exact player return for the title's rules
    games: str = ""
    seconds: float = 0.0
    problems: list[str] = field(default_factory=list)


def count_games(text: str) -> int:
    return int(text.lower().replace("m", "000000").replace("k", "000"))


def shape_of(title: str, folder: str, kind: str, assets: Path) -> tuple[str, str]:
    rows = (assets / "GameSettings" / folder / "Summary.csv").read_text().split("\n")
    reels, height, lines = (int(rows[i].split(",")[0].strip() or 0) for i in range(3))
    if title in PYRAMID:
        ways = 3 * 4 * 5 * 4 * 3
        return f"{reels}x{height} pyramid", f"{ways} ways"
    if kind == "ways":
        return f"{reels}x{height}", f"{height ** reels} ways"
    return f"{reels}x{height}", f"{lines} lines"


NUM = r"[-+]?\d+(?:[.,]\d+)?(?:e[-+]?\d+)?"


def numbers(text: str) -> list[float]:
    return [float(x.replace(",", "")) for x in re.findall(NUM, text, re.IGNORECASE)]


def percent(text: str) -> float | None:
    """The first percentage of a value text ("95.42%"), or a fraction turned into one."""
    m = re.search(rf"({NUM})\s*%", text)
    if m:
        return float(m.group(1))
    vals = numbers(text)
    if not vals:
        return None
    v = vals[-1]
    return v * 100 if v <= 1.5 else v


def parse_report(text: str, fig: Figures, bet: int) -> None:
    """Reads slotsim's paid-round lines (printed after the statistics) and its exact figure."""
    values = {}
    for raw in text.splitlines():
        key, sep, value = raw.partition(":")
        if sep:
            values[key.strip()] = value.strip()
    if "Player RTP" in values:
        fig.rtp = percent(values["Player RTP"])
    ci = [float(x) for x in re.findall(rf"({NUM})\s*%", values.get("Player RTP 95% CI", ""))]
    if len(ci) >= 2:
        fig.ci = (ci[0], ci[1])
    vol = numbers(values.get("Volatility (std dev of round win, x bet)", ""))
    if vol:
        fig.volatility = vol[0]
    if "Player Hit Frequency" in values:
        fig.hit = percent(values["Player Hit Frequency"])
    series = numbers(values.get("Free Game Series Frequency", ""))
    if series and series[0] > 0:
        fig.series_every = 1.0 / series[0]
    top = numbers(values.get("Max Round Win", ""))
    if top:
        fig.max_win = top[0] / bet
    exact = numbers(values.get("Exact Base Game RTP", ""))
    if exact:
        # The enumeration is relative to the engine's total bet (bet / 10); the table speaks of
        # the player's bet, like the return beside it.
        fig.exact = exact[0] * 100 * (bet // 10) / bet
    player = values.get("Exact Player RTP", "")
    if player.startswith("not exact"):
        fig.exact_player_note = "not exact"
    elif player:
        # Relative to the player's bet already, like "Player RTP".
        fig.exact_player = percent(player)


def run_title(slotsim: Path, title: str, games: str, threads: int, exact: bool, assets: Path) -> tuple[str, float]:
    cmd = [str(slotsim), "--game", title, "--generations", games, "--threads", str(threads), "--bet", str(BET),
           "--no-progress-bar"]
    if exact:
        cmd.append("--exact")
    env = dict(os.environ, ORVANTA_ASSETS=str(assets))
    start = time.monotonic()
    proc = subprocess.run(cmd, capture_output=True, text=True, env=env)
    if proc.returncode != 0:
        raise RuntimeError(f"{' '.join(cmd)} failed ({proc.returncode}):\n{proc.stderr[-2000:]}")
    return proc.stdout, time.monotonic() - start


def judge(fig: Figures, free_games: bool) -> None:
    if fig.rtp is None:
        fig.problems.append("no Player RTP in the report")
        return
    if not RTP_BAND[0] <= fig.rtp <= RTP_BAND[1]:
        fig.problems.append(f"return {fig.rtp:.2f}% outside {RTP_BAND[0]}-{RTP_BAND[1]}%")
    if fig.ci is not None and (fig.ci[1] - fig.ci[0]) / 2 > MAX_HALF_WIDTH:
        fig.problems.append(f"interval half-width {(fig.ci[1] - fig.ci[0]) / 2:.3f} points")
    if fig.hit is not None and not HIT_BAND[0] <= fig.hit <= HIT_BAND[1]:
        fig.problems.append(f"hit frequency {fig.hit:.2f}%")
    if fig.exact_player is not None and fig.ci is not None:
        # One title in twenty lies outside its 95% interval by chance; twice its half-width (about
        # four standard errors) away is a fault of the run or of the exact sums.
        half = (fig.ci[1] - fig.ci[0]) / 2
        if abs(fig.exact_player - fig.rtp) > 2 * half:
            fig.problems.append(f"return {fig.rtp:.3f}% more than twice the interval's half-width from the "
                                f"exact player return {fig.exact_player:.3f}%")
    if free_games and (fig.series_every is None or fig.series_every > MAX_GAMES_PER_SERIES):
        fig.problems.append("free games start less than once per 250 paid games")


def fmt(v: float | None, pattern: str, none: str = "n/a") -> str:
    return none if v is None else pattern.format(v)


def table(figs: list[Figures]) -> str:
    out = [
        "| Title | Shape | Pays | Player return (95% interval) | Exact player return | Exact base game | Hit frequency | Free-game series | Volatility | Largest win |",
        "|---|---|---|---|---|---|---|---|---|---|",
    ]
    for f in figs:
        ret = fmt(f.rtp, "{:.2f}%")
        if f.ci is not None:
            ret += f" ({f.ci[0]:.2f}% - {f.ci[1]:.2f}%)"
        series = "none" if f.series_every is None else f"1 in {f.series_every:,.0f}"
        player = f.exact_player_note or fmt(f.exact_player, "{:.3f}%")
        out.append(
            f"| {f.title} | {f.shape} | {f.pays} | {ret} | {player} | {fmt(f.exact, '{:.3f}%')} | {fmt(f.hit, '{:.2f}%')} "
            f"| {series} | {fmt(f.volatility, '{:.2f}')} | {fmt(f.max_win, '{:,.0f}x')} |")
    return "\n".join(out) + "\n"


def publish(doc: Path, body: str) -> None:
    block = f"{BEGIN}\n{body}{END}"
    if doc.exists():
        text = doc.read_text()
        if BEGIN in text and END in text:
            head, rest = text.split(BEGIN, 1)
            tail = rest.split(END, 1)[1]
            doc.write_text(head + block + tail)
            return
        doc.write_text(text.rstrip("\n") + "\n\n" + block + "\n")
        return
    doc.write_text("# Games\n\n" + block + "\n")


def pinned_row(slotsim: Path, title: str, assets: Path) -> str:
    """The title's exact base-game return and a seeded short run, as the title test plays them."""
    cmd = [str(slotsim), "--game", title, "--generations", PIN_GAMES, "--seed", str(PIN_SEED), "--threads", "1",
           "--bet", str(BET), "--no-progress-bar", "--exact"]
    proc = subprocess.run(cmd, capture_output=True, text=True, env=dict(os.environ, ORVANTA_ASSETS=str(assets)))
    if proc.returncode != 0:
        raise RuntimeError(f"{' '.join(cmd)} failed ({proc.returncode}):\n{proc.stderr[-2000:]}")
    values = {}
    for raw in proc.stdout.splitlines():
        key, sep, value = raw.partition(":")
        if sep and value.strip():
            values[key.strip()] = value.split()[0]
    keys = ("Exact Base Game RTP", "Player RTP", "Player Hit Frequency")
    missing = [k for k in keys if k not in values]
    if missing:
        raise RuntimeError(f"{title}: slotsim printed no {', '.join(missing)}")
    return ",".join([title, PIN_GAMES, str(PIN_SEED)] + [values[k] for k in keys])


def write_pins(slotsim: Path, assets: Path, target: Path = PINS) -> None:
    rows = [pinned_row(slotsim, title, assets) for title, _, _ in TITLES]
    target.parent.mkdir(parents=True, exist_ok=True)
    target.write_text(
        "# Pinned figures of the eighteen titles, written with docs/GAMES.md by tools/games_report.py.\n"
        "# Per title: slotsim --game TITLE --generations GAMES --seed SEED --threads 1 --bet 10 --exact,\n"
        "# its exact base-game return (to totalBet), player return and player hit frequency (ratios).\n"
        "title,games,seed,exact base game rtp,player rtp,player hit frequency\n" + "\n".join(rows) + "\n")
    print(f"[games] wrote {target}", file=sys.stderr)


def main(argv: list[str]) -> int:
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("titles", nargs="*", help="SlotType names to run (default: all eighteen)")
    ap.add_argument("--games", "--generations", dest="games", default=DEFAULT_GAMES,
                    help="paid games per title, e.g. 2m or 500k (default %(default)s)")
    ap.add_argument("--threads", type=int, default=os.cpu_count() or 1)
    ap.add_argument("--build", type=Path, default=Path(os.environ.get("ORVANTA_BUILD_DIR", ROOT / "build")))
    ap.add_argument("--slotsim", type=Path, help="the slotsim program (default: BUILD/apps/slotsim)")
    ap.add_argument("--assets", type=Path, default=Path(os.environ.get("ORVANTA_ASSETS", ROOT / "assets")))
    ap.add_argument("--no-exact", action="store_true", help="skip the exact returns")
    ap.add_argument("--output", type=Path, help="page to write (default: docs/GAMES.md on a full run only)")
    ap.add_argument("--check", action="store_true", help="exit 1 when a title misses its targets")
    ap.add_argument("--raw", action="store_true", help="also print slotsim's own output")
    ap.add_argument("--pins-only", action="store_true",
                    help=f"only rewrite the pinned figures of the title tests ({PINS.relative_to(ROOT)})")
    args = ap.parse_args(argv)

    known = {t[0]: t for t in TITLES}
    unknown = [t for t in args.titles if t not in known]
    if unknown:
        ap.error("unknown titles: " + ", ".join(unknown) + " (known: " + ", ".join(known) + ")")
    try:
        count_games(args.games)
    except ValueError:
        ap.error(f"--games {args.games!r} is not a count like 100m or 500k")
    slotsim = args.slotsim or args.build / "apps" / "slotsim"
    if slotsim.is_dir():
        slotsim = slotsim / "slotsim"
    if not slotsim.exists():
        print(f"slotsim not found at {slotsim}; build it first (./dev build)", file=sys.stderr)
        return 2

    if args.pins_only:
        write_pins(slotsim, args.assets)
        return 0

    chosen = [known[t] for t in args.titles] if args.titles else TITLES
    full = not args.titles and count_games(args.games) >= count_games(DEFAULT_GAMES)
    figs = []
    for title, folder, kind in chosen:
        fig = Figures(title, games=args.games)
        fig.shape, fig.pays = shape_of(title, folder, kind, args.assets)
        print(f"[games] {title}: {args.games} games ...", file=sys.stderr, flush=True)
        out, fig.seconds = run_title(slotsim, title, args.games, args.threads, not args.no_exact, args.assets)
        if args.raw:
            print(out)
        parse_report(out, fig, BET)
        free_games = (args.assets / "GameSettings" / folder / "Summary.csv").read_text().split("\n")[4].strip() not in ("", "0")
        judge(fig, free_games)
        figs.append(fig)
        print(f"[games] {title}: {fmt(fig.rtp, '{:.3f}%')} in {fig.seconds:.0f} s"
              + (" - " + "; ".join(fig.problems) if fig.problems else ""), file=sys.stderr, flush=True)

    body = (f"slotsim, {args.games} games per title (paid and free games together) at a bet of {BET} coins"
            f"{'' if args.no_exact else ', with the exact player return (the base game and the free games it starts) and the exact base-game return of every stop combination'}"
            f" ({time.strftime('%Y-%m-%d')}).\n\n" + table(figs))
    print(body)
    target = args.output or (ROOT / "docs" / "GAMES.md" if full else None)
    if target is not None:
        publish(target, body)
        print(f"[games] wrote {target}", file=sys.stderr)
    if full and args.output is None:
        write_pins(slotsim, args.assets)
    bad = [f for f in figs if f.problems]
    for f in bad:
        print(f"[games] {f.title}: " + "; ".join(f.problems), file=sys.stderr)
    return 1 if (args.check and bad) else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
