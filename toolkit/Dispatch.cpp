// SPDX-License-Identifier: MIT
#include "Dispatch.h"

#include "Failure.h"
#include "Platform.h"

namespace tk {

namespace {
bool programEnding = false;
constexpr int failureStatus = 1;

void fail(const std::string& message) noexcept
{
    // Set before the box is up: the box runs its own event loop, and the
    // timers that tick behind it must not run the program on, or fail again.
    programEnding = true;
    platform::showFailure("Covarella", message);
    platform::quit(failureStatus);
}

std::string failureReport(const std::exception& failure)
{
    if (const auto* picture = dynamic_cast<const PictureError*>(&failure))
        return "Impossibile caricare l'immagine\n" + picture->file + "\n\nMotivo: " + picture->reason
            + ".\n\nIl programma verrà chiuso.";
    return std::string("Si è verificato un errore imprevisto:\n") + failure.what()
        + "\n\nIl programma verrà chiuso.";
}

} // namespace

void dispatch(const std::function<void()>& handler) noexcept
{
    if (programEnding)
        return;
    try {
        handler();
    } catch (const std::exception& failure) {
        try {
            fail(failureReport(failure));
        } catch (...) {
            fail("Si è verificato un errore imprevisto.\n\nIl programma verrà chiuso.");
        }
    } catch (...) {
        fail("Si è verificato un errore imprevisto.\n\nIl programma verrà chiuso.");
    }
}

bool ending() noexcept { return programEnding; }

void markEnding() noexcept { programEnding = true; }

void clearEnding() noexcept { programEnding = false; }

} // namespace tk
