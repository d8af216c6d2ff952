"""The wheel of the Python package ptseq.

setuptools lays out the package's Python files (python/ptseq); the one
extension, ptseq._ptseq, is built by the project's CMake (the target
_ptseq and the library it links, nothing else, in Release), and the wheel
holds it with libptseq beside it, which it finds through its $ORIGIN
run path. The version is the one of project(ptseq VERSION ...) in
CMakeLists.txt. Everything built goes under $PTSEQ_WHEEL_BUILD_DIR
(default build-wheel/ in the source tree); $PTSEQ_WHEEL_JOBS sets the
parallel jobs of the CMake build (default 2).
"""

import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = Path(__file__).resolve().parent
BUILD = Path(os.environ.get("PTSEQ_WHEEL_BUILD_DIR", ROOT / "build-wheel")).resolve()


def project_version() -> str:
    text = (ROOT / "CMakeLists.txt").read_text()
    match = re.search(r"project\(\s*ptseq\s+VERSION\s+([0-9][0-9.]*)", text)
    if not match:
        raise RuntimeError("CMakeLists.txt has no project(ptseq VERSION ...)")
    return match.group(1)


class cmake_build_ext(build_ext):
    """Builds ptseq._ptseq with CMake and copies it, libptseq and the
    generated _version.py into the package."""

    def build_extension(self, ext):
        cmake = BUILD / "cmake"
        subprocess.run(
            [
                "cmake", "-S", str(ROOT), "-B", str(cmake),
                "-DCMAKE_BUILD_TYPE=Release", "-DPTSEQ_TESTS=OFF", "-DPTSEQ_BENCH=OFF",
                "-DPTSEQ_PYTHON_WHEEL=ON", f"-DPython3_EXECUTABLE={sys.executable}",
            ],
            check=True,
        )
        jobs = os.environ.get("PTSEQ_WHEEL_JOBS", "2")
        subprocess.run(["cmake", "--build", str(cmake), "--target", "_ptseq", "-j", jobs], check=True)
        extension, library, version = (cmake / "python" / "wheel_files.txt").read_text().split()
        destination = Path(self.get_ext_fullpath(ext.name))
        destination.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(extension, destination)
        # The library under its soname, the name the extension asks for.
        shutil.copyfile(os.path.realpath(library), destination.parent / Path(library).name)
        shutil.copyfile(version, destination.parent / "_version.py")


BUILD.mkdir(parents=True, exist_ok=True)
setup(
    version=project_version(),
    packages=["ptseq"],
    package_dir={"": "python"},
    package_data={"ptseq": ["py.typed", "_ptseq.pyi"]},
    ext_modules=[Extension("ptseq._ptseq", sources=[])],
    cmdclass={"build_ext": cmake_build_ext},
    options={"build": {"build_base": str(BUILD / "setuptools")}, "egg_info": {"egg_base": str(BUILD)}},
    zip_safe=False,
)
