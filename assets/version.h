// SPDX-License-Identifier: MIT
/* The program's version information, in one place: the Windows version
   resource and the Linux build both read it. Plain macros, as the resource
   compiler understands nothing else. */
#pragma once

#define COVARELLA_VERSION_BINARY 1, 0, 0, 0
#define COVARELLA_VERSION_TEXT "1.00"
#define COVARELLA_PRODUCT_NAME "COVARELLA"
#define COVARELLA_INTERNAL_NAME "Covarella"
#define COVARELLA_ORIGINAL_FILENAME "Covarella.exe"
#define COVARELLA_COMMENTS "It is a great program.I hope you will enjoy it for much time, and distribute it to your friend.             HEAR IT, SEE IT, DO IT!  "
#define COVARELLA_COMPANY_NAME "Officina Covarella"
#define COVARELLA_TITLE "Covarella"
#define COVARELLA_DESCRIPTION "Covarella form1+form2+form3"
