#pragma once
// Everything a component's Describe() needs: the type builder, every field kind's codec and
// designer events. Include this in a component's header.

#include "engine/core/designer_event.h"
#include "engine/core/field_codecs.h"
#include "engine/core/type_info.h"
