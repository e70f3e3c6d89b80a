// Code of the selection program's companion library. The installation needs none of the
// optional exports: the default folder, the source files and the restart are the installer's.
