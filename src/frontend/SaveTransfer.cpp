/*
 * Keeps one unowned pointer; Install replaces it without deleting the old one.
 */
#include "frontend/SaveTransfer.h"

namespace {
SaveTransfer* gTransfer = nullptr;
}

SaveTransfer* SaveTransfer::Get() { return gTransfer; }
void SaveTransfer::Install(SaveTransfer* transfer) { gTransfer = transfer; }
