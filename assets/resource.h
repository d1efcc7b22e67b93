// SPDX-License-Identifier: MIT
/* Resource IDs, shared by the resource script and the Windows toolkit. */
#pragma once

#define IDI_COVARELLA 1
#define IDB_TITLE 101
#define IDB_ABOUT 102
