#!/usr/bin/python3
"""The balance lab: plays battles with `tessel simulate`, prints its table and
draws a chart of the records.

  balance_lab.py matrix [--levels 2,4,6,13] [--seeds 20] [--entries all] [--out docs/balance_matrix.png]
      every preset and the greedy baseline against each other, both seats
  balance_lab.py levels [--levels 1-20] [--seeds 20] [--presets all] [--player greedy] [--campaigns 60]
                        [--out docs/balance_levels.png]
      the player side's win rate on every level against every preset, and on the way
      through the levels with the default ladder and upgrades (campaigns)
  balance_lab.py chart RECORDS.jsonl [CAMPAIGN.jsonl] OUT.png
      draws the chart of records written before (matrix or levels, told apart by the records)

Extra arguments after -- go to `tessel simulate` unchanged.
"""
import argparse
import collections
import json
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def read_records(path):
    records = []
    with open(path, encoding="utf-8") as handle:
        for number, line in enumerate(handle, 1):
            line = line.strip()
            if not line:
                continue
            try:
                records.append(json.loads(line))
            except json.JSONDecodeError as error:
                sys.exit(f"{path}:{number}: not a JSON record: {error}")
    return records


def is_matrix(records):
    """A matrix plays presets in the player's seat too (and the greedy baseline in the computers' seat)."""
    return any(r.get("player") == "bot" and r.get("player_preset") for r in records) or any(
        r.get("bots") == "greedy" for r in records)


def seat_names(record):
    first = "greedy" if record.get("player") == "greedy" else record.get("player_preset", "")
    second = "greedy" if record.get("bots") == "greedy" else record.get("bot_preset", "")
    return first, second


def matrix_table(records):
    wins = collections.Counter()
    games = collections.Counter()
    names = []
    for record in records:
        if record.get("error"):
            continue
        first, second = seat_names(record)
        for name in (first, second):
            if name not in names:
                names.append(name)
        games[(first, second)] += 1
        games[(second, first)] += 1
        if record.get("stop_type") == "Win":
            wins[(first, second)] += 1
        elif record.get("stop_type") == "Lose":
            wins[(second, first)] += 1
    return names, {key: wins[key] / count for key, count in games.items() if count}, games


CAMPAIGN = "default ladder (campaign)"


def levels_table(records, campaign=()):
    wins = collections.Counter()
    games = collections.Counter()
    for record in [*records, *({**r, "preset": CAMPAIGN} for r in campaign)]:
        if record.get("error"):
            continue
        key = (record.get("preset") or "ladder", record.get("level_number", 0))
        games[key] += 1
        wins[key] += record.get("stop_type") == "Win"
    return {key: wins[key] / count for key, count in games.items()}, games


def draw(records, out, campaign=()):
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    if is_matrix(records):
        names, rates, games = matrix_table(records)
        grid = [[rates.get((row, column), float("nan")) * 100 for column in names] for row in names]
        figure, axes = plt.subplots(figsize=(1.1 * len(names) + 2.5, 0.9 * len(names) + 2))
        image = axes.imshow(grid, cmap="RdYlGn", vmin=0, vmax=100)
        axes.set_xticks(range(len(names)), names, rotation=30, ha="right")
        axes.set_yticks(range(len(names)), names)
        for row in range(len(names)):
            for column in range(len(names)):
                if row != column and (names[row], names[column]) in rates:
                    axes.text(column, row, f"{grid[row][column]:.0f}", ha="center", va="center", fontsize=9)
        axes.set_xlabel("against")
        axes.set_ylabel("wins of")
        seeds = max(games.values()) if games else 0
        axes.set_title(f"Win rate (%), both seats, {seeds} battles a cell")
        figure.colorbar(image, ax=axes, fraction=0.046)
    else:
        rates, games = levels_table(records, campaign)
        order = {"Starter": 0, "Novice": 1, "Casual": 2, "Skilled": 3, "Veteran": 4, "Master": 5}
        presets = sorted({key[0] for key in rates}, key=lambda name: (name == CAMPAIGN, order.get(name, 9), name))
        figure, axes = plt.subplots(figsize=(11, 5))
        for preset in presets:
            levels = sorted(level for name, level in rates if name == preset)
            bold = preset == CAMPAIGN
            axes.plot(levels, [rates[(preset, level)] * 100 for level in levels], marker="o", label=preset,
                      linewidth=3 if bold else 1.2, color="black" if bold else None, alpha=1 if bold else 0.75)
        player = records[0].get("player", "bot") if records else "bot"
        axes.axhspan(30, 70, xmin=(11.5 - 0.5) / 20.5, color="grey", alpha=0.12)
        axes.axhline(80, xmax=(5.5 - 0.5) / 20.5, color="grey", linestyle="--", linewidth=1)
        axes.set_xlabel("level")
        axes.set_ylabel(f"wins of the {player} player side (%)")
        axes.set_ylim(-2, 102)
        axes.set_xticks(sorted({key[1] for key in rates}))
        axes.grid(alpha=0.3)
        axes.legend(title="computer sides", loc="upper left", bbox_to_anchor=(1.01, 1.0))
        seeds = min(games.values()) if games else 0
        axes.set_title(f"Win rate by level and preset, {seeds}+ battles a point")
    figure.tight_layout()
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    figure.savefig(out, dpi=110)
    print(f"chart: {out}")


def simulate(tessel, arguments, records_path):
    command = [tessel, "simulate", *arguments, "--records", records_path]
    result = subprocess.run(command, check=False)
    if result.returncode not in (0, 1):
        sys.exit(result.returncode)


def need_matplotlib():
    """The charts use Debian's python3-matplotlib; another interpreter on the PATH
    hands over to the system one that has it."""
    try:
        import matplotlib  # noqa: F401
    except ImportError:
        system = "/usr/bin/python3"
        if os.path.realpath(sys.executable) != os.path.realpath(system) and os.path.exists(system):
            os.execv(system, [system, os.path.abspath(__file__), *sys.argv[1:]])
        sys.exit("balance_lab.py: matplotlib is missing (the Debian package python3-matplotlib; ./run installs it)")


def main():
    need_matplotlib()
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--tessel", default=os.path.join(ROOT, "build", "release", "tessel"))
    sub = parser.add_subparsers(dest="mode", required=True)
    matrix = sub.add_parser("matrix")
    matrix.add_argument("--levels", default="2,4,6,13")
    matrix.add_argument("--seeds", type=int, default=20)
    matrix.add_argument("--entries", default="all")
    matrix.add_argument("--out", default=os.path.join(ROOT, "docs", "balance_matrix.png"))
    matrix.add_argument("--records")
    levels = sub.add_parser("levels")
    levels.add_argument("--levels", default="1-20")
    levels.add_argument("--seeds", type=int, default=20)
    levels.add_argument("--presets", default="all")
    levels.add_argument("--player", default="greedy")
    levels.add_argument("--campaigns", type=int, default=60)
    levels.add_argument("--out", default=os.path.join(ROOT, "docs", "balance_levels.png"))
    levels.add_argument("--records")
    chart = sub.add_parser("chart")
    chart.add_argument("files", nargs="+", help="RECORDS.jsonl [CAMPAIGN.jsonl] OUT.png")
    arguments, extra = parser.parse_known_args()
    extra = [item for item in extra if item != "--"]

    if arguments.mode == "chart":
        if len(arguments.files) not in (2, 3):
            sys.exit("balance_lab.py chart: RECORDS.jsonl [CAMPAIGN.jsonl] OUT.png")
        campaign = read_records(arguments.files[1]) if len(arguments.files) == 3 else []
        draw(read_records(arguments.files[0]), arguments.files[-1], campaign)
        return
    records_path = arguments.records or tempfile.mkstemp(suffix=".jsonl")[1]
    if arguments.mode == "matrix":
        simulate(arguments.tessel, ["--matrix", "--levels", arguments.levels, "--battles", str(arguments.seeds),
                                    "--entries", arguments.entries, *extra], records_path)
        draw(read_records(records_path), arguments.out)
    else:
        simulate(arguments.tessel, ["--levels", arguments.levels, "--battles", str(arguments.seeds), "--player",
                                    arguments.player, "--bot-presets", arguments.presets, *extra], records_path)
        campaign_path = records_path + ".campaign"
        campaign = []
        if arguments.campaigns > 0:
            simulate(arguments.tessel, ["--campaign", "--levels", arguments.levels, "--battles",
                                        str(arguments.campaigns), "--player", arguments.player, *extra],
                     campaign_path)
            campaign = read_records(campaign_path)
            if not arguments.records:
                os.remove(campaign_path)  # kept beside records asked for, for `chart` later
        draw(read_records(records_path), arguments.out, campaign)
    if not arguments.records:
        os.remove(records_path)


if __name__ == "__main__":
    main()
