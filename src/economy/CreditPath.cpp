/*
 * Maps each credit path to a fixed lowercase name; a value outside the enumerators falls through
 * to "?".
 */
#include "economy/CreditPath.h"

const char* CreditPathName(CreditPath path) {
    switch (path) {
        case CreditPath::Nets: return "nets";
        case CreditPath::ThunderChains: return "thunder chains";
        case CreditPath::LightSword: return "light sword";
        case CreditPath::Rockets: return "rockets";
        case CreditPath::Rescue: return "rescue";
    }
    return "?";
}
