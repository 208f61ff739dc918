// The entry points of the type and cast services of one chunk of targets
// (generic_services.h).
#include "generic_services.h"

template const standin::generic_services::Entries* standin::generic_services::chunk<2>();
