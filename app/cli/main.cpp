#include <iostream>

int main() {
    std::cout << "varnek-cli\n";
    return 0;
}
