"""Builds the program of an old revision and of the working tree, for the
comparison and the benchmark.

An old revision is unpacked with `git archive` into a directory of its own,
never checked out: the working tree and its branch stay as they are.
"""
import os
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DEFAULT_OLD = "30183ce"


def fail(message):
    """Ends a tool that could not build or set up what it compares: exit 2,
    apart from the 1 of a found difference."""
    print(message, file=sys.stderr)
    sys.exit(2)


def resolve(revision):
    """The full commit name of revision, or None when this clone lacks it."""
    run = subprocess.run(["git", "-C", ROOT, "rev-parse", "--verify", "--quiet",
                          revision + "^{commit}"],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    return run.stdout.decode().strip() if run.returncode == 0 else None


def _cmake_build(source, build, quiet):
    out = subprocess.DEVNULL if quiet else None
    for command in (["cmake", "-S", source, "-B", build, "-G", "Ninja",
                     "-DCMAKE_BUILD_TYPE=Release", "-DBABBLEWRIGHT_TESTS=OFF"],
                    ["cmake", "--build", build, "--target", "babblewright"]):
        if subprocess.run(command, stdout=out).returncode != 0:
            fail("failed: " + " ".join(command))
    return os.path.join(build, "babblewright")


def build_revision(revision, directory, quiet=True):
    """Unpacks revision into directory/source, builds its Release program in
    directory/build and returns the program's path. A directory that holds
    that revision already is only brought up to date."""
    commit = resolve(revision)
    if commit is None:
        fail("revision %s is not in this clone" % revision)
    source = os.path.join(directory, "source")
    stamp = os.path.join(directory, "commit")
    if os.path.exists(stamp) and open(stamp).read() == commit:
        return _cmake_build(source, os.path.join(directory, "build"), quiet)
    shutil.rmtree(directory, ignore_errors=True)
    os.makedirs(source)
    archive = subprocess.Popen(["git", "-C", ROOT, "archive", "--format=tar", commit],
                               stdout=subprocess.PIPE)
    unpacked = subprocess.run(["tar", "-x", "-C", source], stdin=archive.stdout)
    archive.stdout.close()
    if archive.wait() != 0 or unpacked.returncode != 0:
        fail("git archive %s failed" % revision)
    with open(stamp, "w") as f:
        f.write(commit)
    return _cmake_build(source, os.path.join(directory, "build"), quiet)


def build_tree(build, quiet=True):
    """Builds the working tree's Release program in build (kept between
    calls, so that a second call only builds what changed)."""
    return _cmake_build(ROOT, build, quiet)


def install_beside(program, directory, data):
    """Copies program into directory with exactly the data files of data
    beside it and returns the copy's path: two programs set up so find the
    same data by the same names."""
    os.makedirs(directory, exist_ok=True)
    target = os.path.join(directory, "babblewright")
    shutil.copy2(program, target)
    for name in sorted(os.listdir(data)):
        if name.endswith((".dct", ".sen")):
            shutil.copy2(os.path.join(data, name), os.path.join(directory, name))
    return target
