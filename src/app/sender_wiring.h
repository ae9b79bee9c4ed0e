// The real services behind the sender: network checks, send procedures, the
// log, the messages tray and the clock.
#pragma once
#include "core/sender.h"

SenderServices real_sender_services();
