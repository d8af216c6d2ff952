import os

import pytest

from reference import Library


@pytest.fixture(scope="session")
def library():
    """libptseq's C functions (the build's library, named by ctest)."""
    path = os.environ.get("PTSEQ_LIBRARY")
    if not path:
        pytest.skip("PTSEQ_LIBRARY names no libptseq to compare with")
    return Library(path)
