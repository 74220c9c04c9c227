// Must not compile: the module's code reaches Qt only through the platform layer.
#include <QWidget>

int LayeringProbe() {
    return 0;
}
