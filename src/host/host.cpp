/*
 * Keeps a pointer to the living HostScope's own copy; host() needs such a scope.
 */
#include "host/host.h"

namespace kesh {

namespace {

const Host* current = nullptr;

} // namespace

const Host& host() {
    return *current;
}

HostScope::HostScope(const Host& installed) : host_(installed) {
    current = &host_;
}

HostScope::~HostScope() {
    current = nullptr;
}

} // namespace kesh
