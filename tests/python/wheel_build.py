"""The wheel: built from the source tree by Debian's python3-build without a
network, installed by pip with no index into a directory of its own, it
imports from outside the tree with no library path set, finds its libptseq
beside the extension, draws, and says the project's version."""

import json
import os
import re
import subprocess
import sys
import zipfile
from pathlib import Path

import pytest

pytest.importorskip("build.env", reason="python3-build is not installed")

SOURCE = Path(os.environ.get("PTSEQ_SOURCE_DIR", Path(__file__).resolve().parents[2]))
WHEEL_BUILD = os.environ.get("PTSEQ_WHEEL_BUILD_DIR")


def project_version():
    text = (SOURCE / "CMakeLists.txt").read_text()
    return re.search(r"project\(\s*ptseq\s+VERSION\s+([0-9.]+)", text).group(1)


def clean_env(**extra):
    env = {k: v for k, v in os.environ.items() if k not in ("PYTHONPATH", "LD_LIBRARY_PATH", "LD_PRELOAD")}
    env.update(extra)
    return env


def test_the_wheel_builds_installs_and_draws(tmp_path):
    dist = tmp_path / "dist"
    env = clean_env(PTSEQ_WHEEL_BUILD_DIR=WHEEL_BUILD or str(tmp_path / "build"))
    built = subprocess.run(
        [sys.executable, "-m", "build", "--no-isolation", "--wheel", "--outdir", str(dist), str(SOURCE)],
        env=env, capture_output=True, text=True,
    )
    assert built.returncode == 0, built.stdout[-4000:] + built.stderr[-4000:]
    (wheel,) = dist.glob("ptseq-*.whl")
    assert wheel.name.startswith(f"ptseq-{project_version()}-cp{sys.version_info[0]}{sys.version_info[1]}-")
    names = zipfile.ZipFile(wheel).namelist()
    for name in ("ptseq/__init__.py", "ptseq/_version.py", "ptseq/py.typed", "ptseq/_ptseq.pyi", "ptseq/libptseq.so.0"):
        assert name in names, name
    assert any(re.fullmatch(r"ptseq/_ptseq\..*\.so", n) for n in names)
    assert all(n.startswith(("ptseq/", "ptseq-")) for n in names), names
    # Nothing is written into the source tree.
    assert not list(SOURCE.glob("*.egg-info")) and not list((SOURCE / "python").glob("*.egg-info"))

    site = tmp_path / "site"
    installed = subprocess.run(
        [sys.executable, "-m", "pip", "install", "--no-index", "--no-deps", "--target", str(site), str(wheel)],
        env=clean_env(PIP_DISABLE_PIP_VERSION_CHECK="1"), capture_output=True, text=True,
    )
    assert installed.returncode == 0, installed.stderr

    script = (
        "import json, ptseq; "
        "print(json.dumps([ptseq.__file__, ptseq.__version__, "
        "ptseq.Niederreiter(3, base=7, scramble=False).random(4).tolist(), ptseq.Sobol(5, seed=1).random(8).shape]))"
    )
    result = subprocess.run(
        [sys.executable, "-c", script], env=clean_env(PYTHONPATH=str(site)), capture_output=True, text=True,
        cwd=tmp_path,
    )
    assert result.returncode == 0, result.stderr
    file, version, rows, shape = json.loads(result.stdout)
    assert file == str(site / "ptseq" / "__init__.py")
    assert version == project_version()
    # The first Niederreiter points in base 7: 0, then coordinate 0 is k/7 at index k.
    assert rows[0] == [0.0, 0.0, 0.0]
    assert [r[0] for r in rows[1:]] == pytest.approx([1 / 7, 2 / 7, 3 / 7], rel=1e-15)
    assert shape == [8, 5]
