"""The README's Python snippets run as written: every fenced ```python block,
and every indented block that starts with an import, that uses the package
runs on its own in a fresh interpreter (as a user would paste it), with the
package of the build tree and nothing else prepared."""

import os
import re
import subprocess
import sys
from pathlib import Path

import pytest

README = Path(os.environ.get("PTSEQ_SOURCE_DIR", Path(__file__).resolve().parents[2])) / "README.md"


def blocks(text):
    """(first line number, code) of every fenced ```python block and every
    indented block that opens with an import, outside other fences."""
    lines = text.splitlines()
    found, i = [], 0
    while i < len(lines):
        line = lines[i]
        if line.startswith("```"):
            language, start = line[3:].strip(), i + 1
            i += 1
            while i < len(lines) and not lines[i].startswith("```"):
                i += 1
            if language == "python":
                found.append((start + 1, "\n".join(lines[start:i])))
        elif line.startswith("    ") and (i == 0 or not lines[i - 1].strip()):
            start = i
            while i < len(lines) and (lines[i].startswith("    ") or not lines[i].strip()):
                i += 1
            code = "\n".join(l[4:] for l in lines[start:i]).strip("\n")
            if re.match(r"(import|from) ", code):
                found.append((start + 1, code))
            continue
        i += 1
    return found


def package_snippets():
    return [(line, code) for line, code in blocks(README.read_text()) if re.search(r"\bptseq\.\w", code)]


def test_the_readme_has_the_package_snippets():
    codes = [code for _, code in package_snippets()]
    for needed in ("ptseq.dask.random", "LocalCluster", "ptseq.estimate", "qmc.MultivariateNormalQMC", "t_value"):
        assert any(needed in code for code in codes), needed


@pytest.mark.parametrize("line, code", package_snippets(), ids=[f"README.md:{line}" for line, _ in package_snippets()])
def test_the_snippet_runs_as_written(tmp_path, line, code):
    env = dict(os.environ, OMP_NUM_THREADS="1", OPENBLAS_NUM_THREADS="1", MPLBACKEND="Agg")
    result = subprocess.run(
        [sys.executable, "-c", code], cwd=tmp_path, env=env, capture_output=True, text=True, timeout=600
    )
    assert result.returncode == 0, f"README.md:{line}\n{code}\n{result.stderr[-3000:]}"
