/*
 * Defines the state record that the entry and window code share.
 */
#include "shell/saver.h"

// Zeroed before WinMain, so mode starts as Configure (0).
SaverState saverState;
