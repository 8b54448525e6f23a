// The checks' findings, proven in the server.
#include "servertest/tests/ServerCase.h"
