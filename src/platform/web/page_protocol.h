#pragma once

#include <QImage>
#include <QVariantList>

/// What a web view and its nv-web process say to each other. Both are built from this header.
namespace nv::platform {

/// nv-web's first two arguments are descriptors: the socket for these messages, and a memory file for the picture.
/// The file holds the page's pixels row by row in this format.
inline constexpr QImage::Format kPagePixelFormat = QImage::Format_RGB32;

/// The engine and the programs that it starts share nv-web's standard error. A line that begins so is nv-web's own,
/// and the view puts it into the log; the rest is dropped.
inline constexpr char kOwnLinePrefix[] = "nv-web: ";
/// nv-web's own line, before it ends, where the system makes no thread for it to end with the game.
inline constexpr char kPageHostHasNoThread[] = "nv-web: the system would not make a thread of ours";

/// Each name is followed by its arguments. Lengths are in points unless they say otherwise.
enum class PageMessageType {
    // To the page's process.
    SetSize,                 ///< QSize
    SetHeaders,              ///< QVariantMap of names to values
    SetScalesToFit,          ///< bool
    SetScrollEnabled,        ///< bool
    SetTrustRoot,            ///< PEM bytes
    SetLocalNetworkOrigins,  ///< whether the page is kept off the player's own network, the origins open to it
    Export,                  ///< name, methods, origins
    Load,                    ///< address
    Reload,
    GoBack,
    GoForward,
    CallFunction,  ///< name, argument
    FingerDown,    ///< QPointF
    FingerMove,    ///< QPointF
    FingerUp,      ///< QPointF, whether the finger had come to rest
    FingerCancel,
    Wheel,             ///< QPointF, QPointF delta
    Key,               ///< event type, key, modifiers, text
    InputText,         ///< committed text, text being composed
    NavigationAnswer,  ///< bool
    PictureTaken,      ///< The memory file may be written again.
    Settle,            ///< a number; asks for Settled once the page has acted on everything before it

    // To the view.
    MayNavigate,  ///< address; the process waits for NavigationAnswer
    LoadStarted,
    LoadFinished,
    LoadFailed,  ///< reason
    History,     ///< address, can go back, can go forward
    MethodCall,  ///< name, JSON array of arguments
    Caret,       ///< QRectF
    Picture,     ///< QSize in pixels, first changed row, number of rows
    Settled,     ///< the number
};

struct PageMessage {
    PageMessageType type{};
    QVariantList arguments;

    template <typename T>
    T get(int index) const {
        return arguments.value(index).value<T>();
    }
};

}  // namespace nv::platform
