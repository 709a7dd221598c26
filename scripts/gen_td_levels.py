#!/usr/bin/env python3
"""Writes the tower-defence boards whole: assets/scenes/MainLevel.json and Level02.json.

A board is a 15 x 15 grid of 5 m cells. The enemies walk from START through the waypoints to END; the
cells they cross are path tiles and every other cell is a build node (assets/templates/TDBuildNode.json).
Everything else (camera, light, music, the game master, the HUD, the node menu and the fader) is the same
on every board but for the few values a `Board` gives. To tune a board, change its entry in BOARDS (the
waves first of all) and run this script; the generator test then holds the scenes to it.

Usage: scripts/gen_td_levels.py [--out ROOT]   (writes ROOT/assets/scenes/; default: this repository)
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import scene_json  # noqa: E402

GRID = 15      # cells a side
CELL = 5       # metres a cell
ORIGIN = -35   # the centre of cell 0 on both axes


class Board:
    """One board: its scene name, where the enemies start (x, z), the waypoints they walk to in turn (the
    last is END), its waves as (enemy template, count, enemies a second), and what its complete panel
    leads to."""

    def __init__(self, name, start, waypoints, waves, next_level, level_to_unlock):
        self.name = name
        self.start = start
        self.waypoints = waypoints
        self.waves = waves
        self.next_level = next_level
        self.level_to_unlock = level_to_unlock


STANDARD, FAST, TOUGH = "TDEnemyStandard", "TDEnemyFast", "TDEnemyTough"

BOARDS = [
    Board("MainLevel", start=(-25, 40),
          waypoints=[(-25, 20), (25, 20), (25, 0), (-25, 0), (-25, -20), (25, -20), (25, -40)],
          waves=[(STANDARD, 6, 1), (STANDARD, 10, 1.5), (FAST, 12, 2), (STANDARD, 16, 2), (TOUGH, 4, 0.5),
                 (FAST, 20, 3), (TOUGH, 8, 0.7), (STANDARD, 30, 3), (FAST, 30, 4), (TOUGH, 12, 1)],
          next_level="Level02", level_to_unlock=2),
    Board("Level02", start=(0, 40),
          waypoints=[(0, 15), (-25, 15), (-25, -10), (25, -10), (25, -40)],
          waves=[(STANDARD, 10, 1.5), (FAST, 14, 2.5), (STANDARD, 20, 2.5), (TOUGH, 6, 0.6), (FAST, 26, 3.5),
                 (TOUGH, 10, 0.8), (STANDARD, 36, 3.5), (TOUGH, 14, 1), (FAST, 40, 4.5), (TOUGH, 18, 1.2)],
          next_level="TDTitle", level_to_unlock=3),
]

TIME_BETWEEN_WAVES = 5
MENU_SCENE = "TDTitle"


# ---------------------------------------------------------------------------------------------------
# The grid: which cells the path covers.
# ---------------------------------------------------------------------------------------------------

def cell_of(x, z):
    return ((x - ORIGIN) // CELL, (z - ORIGIN) // CELL)


def on_grid(i, j):
    return 0 <= i < GRID and 0 <= j < GRID


def path_cells(board):
    """The cells the enemies cross, in walking order, from START through every waypoint."""
    cells = []
    ci, cj = cell_of(*board.start)
    for x, z in board.waypoints:
        ti, tj = cell_of(x, z)
        assert ci == ti or cj == tj, "%s: the path turns only at waypoints" % board.name
        while (ci, cj) != (ti, tj):
            ci += (ti > ci) - (ti < ci)
            cj += (tj > cj) - (tj < cj)
            if on_grid(ci, cj) and (ci, cj) not in cells:
                cells.append((ci, cj))
    return cells


# ---------------------------------------------------------------------------------------------------
# Small builders.
# ---------------------------------------------------------------------------------------------------

def obj(name, components=None, children=None, **header):
    o = {"name": name}
    o.update(header)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def comp(type_name, **fields):
    return {"type": type_name, "fields": fields} if fields else {"type": type_name}


def cube(colour, **fields):
    return comp("MeshRenderer", mesh="Cube", color=colour, **fields)


def rect(anchor_min, anchor_max, pos=(0, 0), size=(0, 0), pivot=None):
    f = {"anchorMin": list(anchor_min), "anchorMax": list(anchor_max), "anchoredPosition": list(pos),
         "sizeDelta": list(size)}
    if pivot:
        f["pivot"] = list(pivot)
    return comp("RectTransform", **f)


FILL = ((0, 0), (1, 1))
CENTRE = ((0.5, 0.5), (0.5, 0.5))


def image(colour, sprite=None, raycast=True):
    f = {"color": colour}
    if not raycast:
        f["raycastTarget"] = False
    if sprite:
        f["sprite"] = sprite
    return comp("Image", **f)


def text(words, size, colour, alignment=4, bold=True):
    return comp("Text", text=words, fontSize=size, color=colour, alignment=alignment, bold=bold,
                raycastTarget=False)


def click(target, handler):
    return comp("Button", onClick=[{"target": target, "handler": handler}])


def button(name, anchors, pos, size, colour, target, handler, children):
    return obj(name, [rect(*anchors, pos, size), image(colour, "button"), click(target, handler)], children)


def label(words, colour="#ffffff", size=24):
    return obj("Label", [rect(*FILL), text(words, size, colour)])


def card(name, anchors, pos, size, pivot=None):
    return obj(name, [rect(*anchors, pos, size, pivot), image("#ffffff", "card", raycast=False)])


def shade(name, extra, children, active=False):
    """A full-screen dimmed panel with a white window and its contents."""
    o = obj(name, [rect(*FILL), image("#0b132bcc")] + extra, children)
    if not active:
        o = {"name": name, "active": False, **{k: v for k, v in o.items() if k != "name"}}
    return o


# ---------------------------------------------------------------------------------------------------
# The board's objects, root by root.
# ---------------------------------------------------------------------------------------------------

def camera():
    return obj("Main Camera", [
        comp("Camera", fieldOfView=55, clearFlags=1, backgroundColor="#3a506b", farClipPlane=400),
        comp("AudioListener"),
        comp("CameraController"),
        comp("BoardFraming", areas=["Nodes", "PathTiles", "START", "END"], topReserved=88, bottomReserved=136),
    ], tag="MainCamera", position=[0, 66, -47], rotation=[40.0, 0, 0])


def sun():
    return obj("Sun", [comp("Light", type=0, shadows=True, intensity=1.05, color="#fff4e0")], rotation=[52, -35, 0])


def music():
    return obj("Music", [comp("AudioSource", clip="music_td", loop=True, playOnAwake=True, volume=0.45,
                              spatialBlend=0.0)])


def game_master(board):
    waves = [{"enemy": {"template": enemy}, "count": count, "rate": rate} for enemy, count, rate in board.waves]
    return obj("GameMaster", [
        comp("PlayerStats"),
        comp("BuildManager", buildEffect={"template": "TDBuildEffect"}, sellEffect={"template": "TDSellEffect"},
             nodeUI="NodeUI"),
        comp("GameManager", gameOverUI="Canvas/GameOver", completeLevelUI="Canvas/LevelComplete"),
        comp("WaveSpawner", waves=waves, spawnPoint="SpawnPoint", timeBetweenWaves=TIME_BETWEEN_WAVES,
             waveCountdownText="Canvas/HUD/Countdown", gameManager="GameMaster"),
        comp("PauseMenu", ui="Canvas/Pause", menuSceneName=MENU_SCENE, sceneFader="Fader"),
    ])


def ground():
    return obj("Ground", [comp("MeshRenderer", mesh="Plane", color="#5a8f4e", texture="grass",
                               uvScale=[112 / 9, 112 / 9])], position=[0, -0.55, 0], scale=[14, 1, 14])


def waypoints(board):
    return obj("Path", [comp("Waypoints")],
               [obj("P%d" % k, position=[x, 1.5, z]) for k, (x, z) in enumerate(board.waypoints)])


def path_tiles(board):
    return obj("PathTiles", children=[
        obj("T%02d_%02d" % (i, j), [cube("#c9a66b", castShadows=False)],
            position=[ORIGIN + CELL * i, -0.4, ORIGIN + CELL * j], scale=[5, 0.2, 5])
        for i, j in path_cells(board)])


def ends(board):
    (sx, sz), (ex, ez) = board.start, board.waypoints[-1]
    return [
        obj("SpawnPoint", position=[sx, 1.5, sz]),
        obj("START", [cube("#2dc653")], [obj("Gate", [cube("#2dc653")], position=[0, 3, 0], scale=[1, 0.4, 0.25])],
            position=[sx, 0.25, sz], scale=[4, 0.5, 4]),
        obj("END", [cube("#e63946")], position=[ex, 0.25, ez], scale=[4, 0.5, 4]),
    ]


def build_nodes(board):
    path = set(path_cells(board))
    return obj("Nodes", children=[
        {"template": "TDBuildNode", "name": "N%02d_%02d" % (i, j), "position": [ORIGIN + CELL * i, 0, ORIGIN + CELL * j]}
        for j in range(GRID) for i in range(GRID) if (i, j) not in path])


def node_menu():
    def choice(name, anchors, colour, handler, words):
        return obj(name, [rect(*anchors, (0, 0), (-16, -16)), image(colour, "button"), click("NodeUI", handler)], [
            obj("Label", [rect((0, 0.45), (1, 1)), text(words, 32, "#ffffff")]),
            obj("Price", [rect((0, 0), (1, 0.45), (0, 4), pivot=(0.5, 0)), text("$0", 28, "#ffd60a")]),
        ])

    menu = obj("Menu", [
        comp("RectTransform", sizeDelta=[340, 140]),
        comp("Canvas", renderMode=1, worldUnitsPerPixel=0.075, sortingOrder=5),
    ], [
        obj("Back", [rect(*FILL), image("#1c2541e6", "panel")]),
        choice("Upgrade", ((0, 0), (0.5, 1)), "#2a9d8f", "NodeUI.Upgrade", "UPGRADE"),
        choice("Sell", ((0.5, 0), (1, 1)), "#e76f51", "NodeUI.Sell", "SELL"),
    ], active=False, position=[0, 4.5, 8], rotation=[40.0, 0, 0])
    return obj("NodeUI", [comp("NodeUI", ui="NodeUI/Menu", upgradeCost="NodeUI/Menu/Upgrade/Price",
                               upgradeButton="NodeUI/Menu/Upgrade", sellAmount="NodeUI/Menu/Sell/Price")], [menu])


def hud():
    top_left, top_right, top = ((0, 1), (0, 1)), ((1, 1), (1, 1)), ((0.5, 1), (0.5, 1))

    def readout(name, anchors, pos, size, pivot, words, text_size, colour, alignment, extra):
        return obj(name, [rect(*anchors, pos, size, pivot), text(words, text_size, colour, alignment)] + extra)

    pause = obj("PauseButton", [
        rect(*top_right, (-24, -24), (56, 56), (1, 1)), image("#1c2541e6", "button"),
        click("GameMaster", "PauseMenu.Toggle"),
    ], [obj(name, [rect(*CENTRE, (x, 0), (10, 26), (0.5, 0.5)), image("#ffffff", raycast=False)])
        for name, x in (("BarL", -8), ("BarR", 8))])
    return obj("HUD", [rect(*FILL)], [
        card("MoneyCard", top_right, (-92, -24), (200, 56), (1, 1)),
        card("LivesCard", top_left, (24, -24), (200, 56), (0, 1)),
        card("TimerCard", top, (0, -24), (340, 64), (0.5, 1)),
        readout("Lives", top_left, (40, -28), (180, 48), (0, 1), "20 LIVES", 28, "#ffffff", 3,
                [comp("LivesUI", livesText="Canvas/HUD/Lives")]),
        readout("Money", top_right, (-108, -28), (180, 48), (1, 1), "$400", 28, "#ffd60a", 5,
                [comp("MoneyUI", moneyText="Canvas/HUD/Money")]),
        readout("Countdown", top, (-80, -28), (160, 56), (0.5, 1), "02.00", 44, "#ffffff", 4, []),
        readout("Wave", top, (80, -36), (160, 40), (0.5, 1), "WAVE 1/1", 24, "#ffffff", 4,
                [comp("WaveLabel", spawner="GameMaster", label="Canvas/HUD/Wave")]),
        obj("Hint", [rect(*top_left, (24, -92), (360, 48), (0, 1)),
                     text("Esc / P pause\nWASD or edges pan, wheel zooms", 18, "#e0e1dd", alignment=0, bold=False)]),
        pause,
    ])


def shop():
    bottom = ((0.5, 0), (0.5, 0))
    turrets = [("Standard", -235, "#3a86ff", "SelectStandardTurret", "TURRET", "TDStandardTurret", 100, 80),
               ("Missile", 0, "#e85d04", "SelectMissileLauncher", "MISSILES", "TDMissileLauncher", 250, 180),
               ("Laser", 235, "#7b2cbf", "SelectLaserBeamer", "LASER", "TDLaserBeamer", 300, 220)]
    blueprints = {}
    for field, (_, _, _, _, _, template, cost, upgrade) in zip(("standardTurret", "missileLauncher", "laserBeamer"),
                                                               turrets):
        blueprints[field] = {"prefab": {"template": template}, "cost": cost,
                             "upgradedPrefab": {"template": template + "Upgraded"}, "upgradeCost": upgrade}
    buttons = [button(name, bottom, (x, 48), (220, 80), colour, "Canvas/Shop", "Shop." + handler, [
        obj("Label", [rect((0, 0.45), (1, 1)), text(words, 24, "#ffffff")]),
        obj("Price", [rect((0, 0), (1, 0.45), pivot=(0.5, 0)), text("$%d" % cost, 22, "#ffd60a")]),
    ]) for name, x, colour, handler, words, _, cost, _ in turrets]
    return obj("Shop", [rect(*bottom, (0, 72), (720, 96)), image("#0b132bcc", "panel"), comp("Shop", **blueprints)],
               buttons)


def game_over():
    return shade("GameOver", [comp("GameOver", menuSceneName=MENU_SCENE, sceneFader="Fader")], [
        card("Window", CENTRE, (0, 20), (520, 480)),
        obj("Title", [rect(*CENTRE, (0, 200), (800, 100)), text("GAME OVER", 44, "#e63946")]),
        obj("Caption", [rect(*CENTRE, (0, 110), (600, 50)), text("ROUNDS SURVIVED", 24, "#cfd8ea", bold=False)]),
        obj("Rounds", [rect(*CENTRE, (0, 40), (300, 90)), text("0", 44, "#ffd60a"),
                       comp("RoundsSurvived", roundsText="Canvas/GameOver/Rounds")]),
        button("Retry", CENTRE, (0, -70), (280, 64), "#ffb703", "Canvas/GameOver", "GameOver.Retry",
               [label("RETRY", "#0b132b")]),
        button("Menu", CENTRE, (0, -160), (280, 64), "#5c677d", "Canvas/GameOver", "GameOver.Menu", [label("MENU")]),
    ])


def level_complete(board):
    return shade("LevelComplete", [comp("CompleteLevel", menuSceneName=MENU_SCENE, nextLevel=board.next_level,
                                        levelToUnlock=board.level_to_unlock, sceneFader="Fader")], [
        card("Window", CENTRE, (0, 50), (560, 300)),
        obj("Title", [rect(*CENTRE, (0, 150), (540, 90)), text("LEVEL COMPLETE", 44, "#80ed99")]),
        button("Continue", CENTRE, (0, 50), (280, 64), "#2a9d8f", "Canvas/LevelComplete", "CompleteLevel.Continue",
               [label("CONTINUE")]),
        button("Menu", CENTRE, (0, -40), (280, 64), "#5c677d", "Canvas/LevelComplete", "CompleteLevel.Menu",
               [label("MENU")]),
    ])


def pause_panel():
    return shade("Pause", [], [
        card("Window", CENTRE, (0, 20), (400, 420)),
        obj("Title", [rect(*CENTRE, (0, 170), (600, 90)), text("PAUSED", 44, "#ffffff")]),
        button("Continue", CENTRE, (0, 50), (280, 64), "#2a9d8f", "GameMaster", "PauseMenu.Toggle", [label("CONTINUE")]),
        button("Retry", CENTRE, (0, -40), (280, 64), "#ffb703", "GameMaster", "PauseMenu.Retry",
               [label("RETRY", "#0b132b")]),
        button("Menu", CENTRE, (0, -130), (280, 64), "#5c677d", "GameMaster", "PauseMenu.Menu", [label("MENU")]),
    ])


def canvas(board):
    return obj("Canvas", [comp("Canvas", matchWidthOrHeight=1)],
               [hud(), shop(), game_over(), level_complete(board), pause_panel()])


def fader():
    return obj("Fader", [comp("Canvas", sortingOrder=100),
                         comp("SceneFader", img="Fader/Black", curve=[[0, 0, 0, 0], [1, 1, 0, 0]])],
               [obj("Black", [rect(*FILL), image([0, 0, 0, 1], raycast=False)])])


def board_scene(board):
    return {"name": board.name, "objects": [
        camera(), sun(), music(), game_master(board), ground(), waypoints(board), path_tiles(board),
        *ends(board), build_nodes(board), node_menu(), canvas(board), fader(),
    ]}


def build_node_template():
    return obj("Node", [
        cube("#8d99ae"),
        comp("BoxCollider"),
        comp("Node", hoverColor="#a8dadc", notEnoughMoneyColor="#e63946", positionOffset=[0, 0.5, 0]),
    ], scale=[4.2, 1, 4.2])


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, ".."), help="the folder that holds assets/")
    args = parser.parse_args()
    scenes = os.path.join(args.out, "assets", "scenes")
    templates = os.path.join(args.out, "assets", "templates")
    os.makedirs(scenes, exist_ok=True)
    os.makedirs(templates, exist_ok=True)
    scene_json.write(os.path.join(templates, "TDBuildNode.json"), build_node_template())
    for board in BOARDS:
        scene_json.write(os.path.join(scenes, board.name + ".json"), board_scene(board))
    print("wrote %d boards and the build node" % len(BOARDS))


if __name__ == "__main__":
    main()
