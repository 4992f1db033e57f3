"""The source files of the tree's folders that the checks read."""


def source_files(source, folders, suffixes):
    """Every file under the folders of `source` whose suffix is one of `suffixes`, in a stable order."""
    for folder in folders:
        for path in sorted((source / folder).rglob("*")):
            if path.suffix in suffixes and path.is_file():
                yield path
