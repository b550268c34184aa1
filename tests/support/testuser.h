// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <pwd.h>

// A system account of the tests' own, for a program that must run as another user than the
// tests (root, in CI): made on first use, with no home and no login. Null, with the reason in
// `error`, when it cannot be made.
const passwd *testUser(const char *name, QString *error);
