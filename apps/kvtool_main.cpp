// Replaced by the program runner once the terminal backend lands.
int main() { return 1; }
