/*
 * Defines a constructor and destructor that add nothing to the base.
 */
#include "protocol/irc_protocol.h"

CIrcProtocol::CIrcProtocol() = default;

CIrcProtocol::~CIrcProtocol() = default;
