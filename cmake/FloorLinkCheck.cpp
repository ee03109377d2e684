// The program of a floor's link check (cmake/Floors.cmake): it runs nothing.
// Linked with every object of one floor and the libraries of the floors
// below it, it links only when no object of the floor calls up.
int main() { return 0; }
