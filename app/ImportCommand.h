#pragma once
// "F2: Asignar": stores the pictures of a folder as picture rows of their articles.
class Tflumaroc;

class ImportCommand {
  public:
    explicit ImportCommand(Tflumaroc& window) : window_(window) {}
    virtual ~ImportCommand() = default;
    ImportCommand(const ImportCommand&) = delete;
    ImportCommand& operator=(const ImportCommand&) = delete;

    virtual void run();

  protected:
    Tflumaroc& window_;
};
