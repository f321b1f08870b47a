<?xml version="1.0"?>
<!-- Shows a report: the user's data, then each entry under its brief with its images, grouped by
     category, each with its caption. Image names are plain file names beside the report. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="yes"/>

  <xsl:template match="/ReportList">
    <html>
      <head>
        <title><xsl:value-of select="@FileName"/></title>
      </head>
      <body>
        <table width="100%">
          <tr>
            <td><img src="Logo.jpg" alt="Logo"/></td>
            <td align="right">
              <b><xsl:value-of select="@FileName"/></b><br/>
              <xsl:value-of select="@Date"/>
            </td>
          </tr>
        </table>
        <xsl:apply-templates select="UserInfo"/>
        <xsl:apply-templates select="Report"/>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="UserInfo">
    <table class="user">
      <tr><td>Institute</td><td><xsl:value-of select="@Institute"/></td></tr>
      <tr><td>User</td><td><xsl:value-of select="@User"/></td></tr>
      <tr><td>Address</td><td><xsl:value-of select="@Address1"/><br/><xsl:value-of select="@Address2"/></td></tr>
      <tr>
        <td>Comments</td>
        <td>
          <xsl:value-of select="@Comment1"/><br/><xsl:value-of select="@Comment2"/><br/>
          <xsl:value-of select="@Comment3"/><br/><xsl:value-of select="@Comment4"/>
        </td>
      </tr>
    </table>
  </xsl:template>

  <xsl:template match="Report">
    <hr/>
    <h2><xsl:value-of select="@Brief"/></h2>
    <xsl:apply-templates select="Images|InfoPic|Table"/>
  </xsl:template>

  <xsl:template match="Table">
    <table border="1" cellspacing="0" cellpadding="2">
      <xsl:if test="@Head or @Brief">
        <tr><th colspan="3"><xsl:value-of select="@Head"/><xsl:text> </xsl:text><xsl:value-of select="@Brief"/></th></tr>
      </xsl:if>
      <xsl:for-each select="Entry">
        <tr><td><xsl:value-of select="@Name"/></td><td><xsl:value-of select="@Value"/></td><td><xsl:value-of select="@Unit"/></td></tr>
      </xsl:for-each>
      <xsl:if test="Table">
        <tr><td colspan="3"><xsl:apply-templates select="Table"/></td></tr>
      </xsl:if>
    </table>
  </xsl:template>

  <xsl:template match="Images|InfoPic">
    <xsl:apply-templates select="Link|Group"/>
  </xsl:template>

  <xsl:template match="Group">
    <h3><xsl:value-of select="@Category"/></h3>
    <xsl:apply-templates select="Link"/>
  </xsl:template>

  <xsl:template match="Link">
    <p>
      <img src="{@Name}" alt="{@Brief}"/><br/>
      <xsl:value-of select="@Brief"/>
    </p>
  </xsl:template>
</xsl:stylesheet>
