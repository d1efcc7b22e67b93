// SPDX-License-Identifier: MIT
#include "../toolkit/Application.h"
#include "Form1.h"

int main()
{
    tk::Application application;
    Form1::show();
    return application.run();
}
