"""make install puts a package that Python imports from the prefix, with no
library path set: the extension finds the installed libptseq by itself."""

import json
import os
import re
import subprocess
import sys
import sysconfig
from pathlib import Path

import pytest

BUILD = os.environ.get("PTSEQ_BUILD_DIR")


@pytest.mark.skipif(not BUILD, reason="PTSEQ_BUILD_DIR names no build to install")
def test_the_installed_package_imports_and_draws(tmp_path):
    prefix = tmp_path / "prefix"
    subprocess.run(["cmake", "--install", BUILD, "--prefix", str(prefix)], check=True, capture_output=True)
    version = sysconfig.get_python_version()
    site = prefix / "lib" / f"python{version}" / "dist-packages"
    assert (site / "ptseq" / "py.typed").exists() and (site / "ptseq" / "_ptseq.pyi").exists()
    env = {k: v for k, v in os.environ.items() if k not in ("PYTHONPATH", "LD_LIBRARY_PATH")}
    env["PYTHONPATH"] = str(site)
    script = (
        "import json, ptseq; "
        "assert ptseq.__file__.startswith(%r); "
        "print(json.dumps(ptseq.Niederreiter(3, base=7, scramble=False).random(4).tolist()))" % str(site)
    )
    result = subprocess.run([sys.executable, "-c", script], env=env, capture_output=True, text=True, cwd=tmp_path)
    assert result.returncode == 0, result.stderr
    rows = json.loads(result.stdout)
    # The first Niederreiter points in base 7: 0, then coordinate 0 is k/7 at index k.
    assert rows[0] == [0.0, 0.0, 0.0]
    assert [r[0] for r in rows[1:]] == pytest.approx([1 / 7, 2 / 7, 3 / 7], rel=1e-15)


@pytest.mark.skipif(not BUILD, reason="PTSEQ_BUILD_DIR names no build to install")
def test_the_installed_package_has_the_project_version(tmp_path):
    prefix = tmp_path / "prefix"
    subprocess.run(["cmake", "--install", BUILD, "--prefix", str(prefix)], check=True, capture_output=True)
    site = prefix / "lib" / f"python{sysconfig.get_python_version()}" / "dist-packages"
    cache = (Path(BUILD) / "CMakeCache.txt").read_text()
    source = Path(re.search(r"^ptseq_SOURCE_DIR:STATIC=(.*)$", cache, re.M).group(1))
    version = re.search(r"project\(\s*ptseq\s+VERSION\s+([0-9.]+)", (source / "CMakeLists.txt").read_text()).group(1)
    env = {k: v for k, v in os.environ.items() if k not in ("PYTHONPATH", "LD_LIBRARY_PATH")}
    env["PYTHONPATH"] = str(site)
    result = subprocess.run(
        [sys.executable, "-c", "import ptseq; print(ptseq.__version__)"], env=env, capture_output=True, text=True,
        cwd=tmp_path,
    )
    assert result.returncode == 0, result.stderr
    assert result.stdout.strip() == version
