// The program of a library's link check (cmake/layers.cmake): it only has to link.
int main() { return 0; }
