#include "engine/scene/NodeComponent.h"
