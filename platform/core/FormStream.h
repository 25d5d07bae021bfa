// Form streams: the binary form resource ("TPF0", FormBinary.h), its text form file
// (FormText.h), and applying a stream's object to a form instance through the form's published
// table (FormApply.h). Backend-independent; the form constructor and the build-time converter
// (tools/formconv) both use them.
#pragma once

#include "core/FormApply.h"
#include "core/FormBinary.h"
#include "core/FormText.h"
